#pragma once
// What the image writer asks of a destination before it touches it.

#include <string>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// Fails when `path` must not be written: it is the same file as the main program, as a file the
// last compile called, or as the text source the main program was made from (message 170), or
// its permission bits keep it from being written (message 141 with the system's reason), or, for a
// stand-alone file, its folder is missing or may not be written (message 108 with the reason).
Status DestinationAllowed(const CompileContext& context, const std::string& path);

}  // namespace zab
