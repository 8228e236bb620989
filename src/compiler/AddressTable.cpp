#include "compiler/AddressTable.h"

#include "compiler/CompileFailure.h"
#include "platform/ByteOrder.h"

namespace zab {

bool AddAddressEntry(CompileContext& context, int32_t sourceOffset, int32_t imageOffset,
                     int32_t statementAt) {
  // A table released at the window's close has no room left.
  if (!context.compile.addressTable || context.compile.addressCount >= kAddressTableSize) {
    return Fail(context, MessageId::AddressTableFull, Icon::Warning);
  }
  context.compile.addressTable[context.compile.addressCount++] = {
      sourceOffset, imageOffset,
      statementAt == kNoPosition ? context.compile.statementStart : statementAt};
  return true;
}

bool RecordStatementAddress(CompileContext& context) {
  return AddAddressEntry(context, context.compile.cursor - context.compile.fileStart,
                         context.image.length);
}

// The first entry whose sourceOffset is at or above `value`. Statements are recorded in source
// order, so the statement entries' offsets rise through the table; pending entries (-1) lie
// between them. That allows a binary search over "the last statement at or before entry i",
// which finds the same entry as a walk from the start, in a dozen steps instead of thousands.
std::optional<int32_t> LookupSourceOffset(const CompileContext& context, int32_t value) {
  const AddressEntry* table = context.compile.addressTable.get();
  const int32_t count = context.compile.addressCount;
  if (count <= 0 || !table) return std::nullopt;
  // Every entry, pending ones included, is at or above -1.
  if (value <= kPendingEntry) return table[0].imageOffset;
  auto reached = [table](int32_t i) {
    while (i >= 0 && table[i].sourceOffset == kPendingEntry) --i;
    return i < 0 ? kPendingEntry : table[i].sourceOffset;
  };
  if (reached(count - 1) < value) return std::nullopt;
  int32_t low = 0;
  int32_t high = count - 1;  // reached(high) >= value holds throughout
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (reached(middle) >= value) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return table[low].imageOffset;
}

bool ResolvePendingEntries(CompileContext& context) {
  for (int32_t i = 0; i < context.compile.addressCount; ++i) {
    const AddressEntry entry = context.compile.addressTable[i];
    if (entry.sourceOffset != kPendingEntry) continue;
    // The operand lies inside the image: the reader wrote it right after recording the entry.
    if (entry.imageOffset < 0 || entry.imageOffset + 4 > context.image.length) continue;
    uint8_t* operand = context.image.bytes.get() + entry.imageOffset;
    const std::optional<int32_t> found = LookupSourceOffset(context, ReadLE32(operand));
    if (!found) {
      // The person is shown the jump whose target has no statement, not the end of the file.
      return FailAt(context, MessageId::JumpTargetMissing, Icon::Warning, entry.statementAt,
                    EditorNote{EditorText::ErrorJumpPastEnd,
                               {HexText(static_cast<uint32_t>(ReadLE32(operand)))}});
    }
    WriteLE32(operand, *found);
  }
  return true;
}

}  // namespace zab
