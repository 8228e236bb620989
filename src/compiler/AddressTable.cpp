#include "compiler/AddressTable.h"

#include "app/MessageCatalogue.h"

namespace zab {

bool AddAddressEntry(CompileContext& context, int32_t sourceOffset, int32_t imageOffset) {
  if (!context.addressTable) context.AllocateAddressTable();
  if (context.addressCount >= kAddressTableSize) {
    if (context.ui) ShowMessage(*context.ui, 114, Buttons::Ok, Icon::Warning);
    return false;
  }
  context.addressTable[context.addressCount++] = {sourceOffset, imageOffset};
  return true;
}

bool RecordStatementAddress(CompileContext& context) {
  return AddAddressEntry(context, context.cursor - context.fileStart, context.imageLength);
}

std::optional<int32_t> LookupSourceOffset(const CompileContext& context, int32_t value) {
  for (int32_t i = 0; i < context.addressCount; ++i) {
    if (context.addressTable[i].sourceOffset >= value) return context.addressTable[i].imageOffset;
  }
  return std::nullopt;
}

bool ResolvePendingEntries(CompileContext& context) {
  for (int32_t i = 0; i < context.addressCount; ++i) {
    const AddressEntry entry = context.addressTable[i];
    if (entry.sourceOffset != kPendingEntry) continue;
    // The operand lies inside the image: the reader wrote it right after recording the entry.
    if (entry.imageOffset < 0 || entry.imageOffset + 4 > context.imageLength) continue;
    uint8_t* operand = context.imageBuffer.get() + entry.imageOffset;
    const std::optional<int32_t> found = LookupSourceOffset(context, ReadLE32(operand));
    if (!found) {
      if (context.ui) ShowMessage(*context.ui, 113, Buttons::Ok, Icon::Warning);
      return false;
    }
    WriteLE32(operand, *found);
  }
  return true;
}

}  // namespace zab
