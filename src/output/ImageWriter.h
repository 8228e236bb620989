#pragma once
// Writes the ImageBuffer into a stand-alone .BIN file or patches it into the robot's STARTUP.BIN.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

// Writes the image to `path`. The last path component decides: STARTUP.BIN (any letter case)
// is patched (through the dispatch lookup when base <= 0, at file position `base` otherwise);
// any other name becomes a stand-alone file relocated by base, or by START_ADDRESS when base <= 0.
// The ImageBuffer is the same afterwards. Returns false when the user cancelled or after a message.
bool WriteImage(const std::string& path, CompileContext& context, int32_t base);

}  // namespace zab
