#pragma once
// Making a folder together with any missing folders above it.

#include <string>

#include "platform/SystemError.h"

namespace zab {

// Creates `path` and every missing folder on the way with `mode` (before the umask). Done when
// the folder exists afterwards; otherwise the error, at the folder that could not be made (a
// file in the way, no permission).
SystemStatus MakeFolders(const std::string& path, unsigned mode);

}  // namespace zab
