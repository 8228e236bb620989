/*
 * Walks a compiled image instruction by instruction through ForEachTarget, which hands each target
 * operand's position and value to a callback. CollectRelocations gathers the targets lying inside
 * the image, stopping with a warning at the limit. LinkCalls overwrites OP_CALL operands that
 * index `calls` with those entries' image offsets.
 */
#include "compiler/WalkImage.h"

#include "compiler/InstructionWalk.h"
#include "platform/ByteOrder.h"

namespace zab {
namespace {

// Calls `visit(op, operandPosition, target)` for every target operand of a whole instruction;
// stops early when visit returns false.
template <typename Visit>
bool ForEachTarget(const uint8_t* image, int32_t length, Visit visit) {
  for (const Instruction& ins : WalkInstructions(image, length)) {
    // A cut-off last instruction lacks its full operand bytes, so the walk ends there.
    if (ins.CutOff()) break;
    if (ins.Info().operand == OperandKind::Target &&
        !visit(ins.op, static_cast<int32_t>(ins.offset + 1), ins.Operand32())) {
      return false;
    }
  }
  return true;
}

}  // namespace

Status CollectRelocations(const ImageStore& image, std::vector<Relocation>& relocations) {
  relocations.clear();
  if (!image.bytes) return {};
  const int32_t length = image.length;
  const bool whole =
      ForEachTarget(image.bytes.get(), length, [&](uint8_t, int32_t operand, int32_t target) {
        // Targets at or past the image length stay out; with length 100, a target of 120 is
        // skipped.
        if (target >= length) return true;
        if (relocations.size() >= kRelocationMax) return false;
        relocations.push_back({operand, target});
        return true;
      });
  // Only a full table stops the walk early; `relocations` then keeps the first 4096 entries.
  if (!whole) return Diagnostic{MessageId::AddressTableFull, Icon::Warning, {}, std::nullopt};
  return {};
}

void LinkCalls(ImageStore& image, const std::vector<CallEntry>& calls) {
  if (!image.bytes) return;
  uint8_t* bytes = image.bytes.get();
  const int32_t count = static_cast<int32_t>(calls.size());
  ForEachTarget(bytes, image.length, [&](uint8_t op, int32_t operand, int32_t target) {
    // With three calls, a target of 2 becomes calls[2].imageOffset; a target of 3 or -1 stays as
    // it is.
    if (op == OP_CALL && target >= 0 && target < count && target < image.length) {
      WriteLE32(bytes + operand, calls[target].imageOffset);
    }
    return true;
  });
}

}  // namespace zab
