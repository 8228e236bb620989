#pragma once
// Paths as a person reads them. Names taken from source files are code page 932 bytes, the rest
// of a path is this system's own (UTF-8): only the part that came from a source is converted.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// `path` for a message box: as it stands when it is valid UTF-8; otherwise the part behind
// programDirectory (a called name), or the whole path, converted from code page 932.
std::string DisplayPath(const CompileContext& context, const std::string& path);

}  // namespace zab
