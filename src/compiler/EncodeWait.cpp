#include "compiler/AddressTable.h"
#include "compiler/CompileFailure.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"

namespace zab {

// The count in one, two or four bytes after the opcode; on memory, the 4-byte address
// ReadAddressOperand appends.
static_assert(InstructionLength(OP_WAIT8) == 1 + 1 && InstructionLength(OP_WAIT16) == 1 + 2 &&
              InstructionLength(OP_WAIT32) == 1 + 4);
static_assert(InfoOf(OP_WAIT_MEM).operand == OperandKind::MemoryAddress &&
              InstructionLength(OP_WAIT_MEM) == 5);

// <wait size="1" adr="ADDRESS"> waits on a byte of robot memory; <wait data="COUNT"> waits a
// count, written in the shortest of the three wait instructions that holds it.
bool EncodeWait(CompileContext& context, WaitKind kind) {
  if (!RecordStatementAddress(context)) return false;
  // Onto the value: the size digit, or the count.
  context.compile.cursor +=
      PastTagAndOne(kind == WaitKind::OnMemory ? kWaitOnMemoryTag : kWaitCountTag);

  if (kind == WaitKind::OnMemory) {
    if (context.SourceAt(context.compile.cursor) != '1') {  // the robot waits on one byte
      return Reject(context, EditorText::ErrorWaitSize, {ValueAt(context, context.compile.cursor)});
    }
    const int32_t attribute = FindText(context, context.compile.cursor, kAddressAttribute);
    if (attribute == kNotFound) return Reject(context, EditorText::ErrorAddressMissing, {"wait"});
    context.compile.cursor = attribute;
    if (!EmitByte(context, OP_WAIT_MEM)) return false;
    const int32_t tagEnd = FindByte(context, attribute, '>');
    if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {"wait"});
    return ReadAddressOperand(context, tagEnd);
  }

  CheckNumber(context, context.compile.cursor, context.compile.statementStart);
  const int32_t count = ParseNumberClamped(context, context.compile.cursor);
  if (count <= 0) return true;  // no wait at all; the entry still marks the spot
  if (count <= 0xFF) return EmitBytes(context, {OP_WAIT8, static_cast<uint8_t>(count)});
  if (count <= 0xFFFF) {
    return EmitByte(context, OP_WAIT16) && EmitLE16(context, static_cast<uint16_t>(count));
  }
  return EmitByte(context, OP_WAIT32) && EmitLE32(context, count);
}

}  // namespace zab
