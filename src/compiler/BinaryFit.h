#pragma once
// Whether a binary program file fits the ImageBuffer whole.

#include <cstdint>
#include <string>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// Ok when `size` bytes fit the ImageBuffer. A longer file fails with message 174 naming it:
// cutting it would write or send a program whose end is missing.
Status BinaryFitsImage(const CompileContext& context, const std::string& path, int64_t size);

}  // namespace zab
