#pragma once
// Writes the ImageBuffer into a stand-alone .BIN file or patches it into the robot's STARTUP.BIN.

#include <string>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// Writes the image to `path`. The last path component decides: STARTUP.BIN (any letter case)
// is patched (through the dispatch lookup when base <= 0, at file position `base` otherwise);
// any other name becomes a stand-alone file relocated by base, or by START_ADDRESS when base <= 0.
// The ImageBuffer is the same afterwards. The questions (128, 129, the word picker) go to the
// person on the way; what went wrong comes back for the caller to show. Nothing is written over a
// file the image was made from, over a read-only file, or at a base the robot could not use.
Status WriteImage(const std::string& path, CompileContext& context, int32_t base);

// True when the last path component is STARTUP.BIN in any letter case: the robot's start-up
// image, which is patched rather than replaced.
bool IsStartupImage(const std::string& path);

}  // namespace zab
