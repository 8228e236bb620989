#include "compiler/WalkImage.h"

#include "base/MessageCatalogue.h"
#include "compiler/InstructionSet.h"

namespace zab {

bool WalkImage(WalkMode mode, CompileContext& context) {
  context.compile.addressCount = 0;
  const int32_t length = context.image.length;
  uint8_t* image = context.image.bytes.get();
  int64_t offset = 0;
  while (offset < length) {
    const uint8_t op = image[offset];
    // One look at the table per instruction; the walk passes over every one in the image.
    const OpcodeInfo& info = InfoOf(op);
    const bool needsCount = info.length == LengthRule::MemWrite;
    if (needsCount && offset + 5 >= length) break;  // count byte itself is cut off
    const int size = InstructionLength(op, needsCount ? image[offset + 5] : 0);
    if (offset + size > length) break;
    if (info.operand == OperandKind::Target) {
      const int32_t target = ReadLE32(image + offset + 1);
      if (target < length) {
        if (mode == WalkMode::LinkCalls) {
          if (op == OP_CALL && target >= 0 && target < context.compile.CallCount() && context.compile.callTable &&
              target < static_cast<int32_t>(context.compile.callTable->size())) {
            WriteLE32(image + offset + 1, (*context.compile.callTable)[target].imageOffset);
          }
        } else {
          if (context.compile.addressCount >= kAddressTableSize) {
            ShowMessage(*context.ui, MessageId::AddressTableFull, Buttons::Ok, Icon::Warning);
            return false;
          }
          context.compile.addressTable[context.compile.addressCount++] = {static_cast<int32_t>(offset + 1),
                                                          target};
        }
      }
    }
    offset += size;
  }
  return true;
}

}  // namespace zab
