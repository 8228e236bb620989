#pragma once
// Two walks over a compiled image, instruction by instruction: collecting the operands a write at
// another base must move, and linking calls by name to the called files' places. A cut-off last
// instruction ends either walk untouched.

#include <cstdint>
#include <vector>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// An operand the writer moves when the program goes out at a base: where its four bytes are in
// the image, and the target they hold.
struct Relocation {
  int32_t operandPosition;
  int32_t target;
  bool operator==(const Relocation&) const = default;
};

// The robot's loader relocates at most this many operands in one program.
constexpr size_t kRelocationMax = 4096;

// Every OP_JUMP, OP_CALL and OP_JUMP_IF operand whose target lies below the image's length
// (compared as signed, so -1 stays put), in image order. More than 4096 is message 114.
Status CollectRelocations(const ImageStore& image, std::vector<Relocation>& relocations);

// Replaces every OP_CALL target that is an index into `calls` by that file's image offset.
void LinkCalls(ImageStore& image, const std::vector<CallEntry>& calls);

}  // namespace zab
