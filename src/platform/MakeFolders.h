#pragma once
// Making a folder together with any missing folders above it.

#include <string>

namespace zab {

// Creates `path` and every missing folder on the way with `mode` (before the umask). True when
// the folder exists afterwards; false with errno set otherwise (a file in the way, no permission).
bool MakeFolders(const std::string& path, unsigned mode);

}  // namespace zab
