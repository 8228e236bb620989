#include "compiler/CompileFailure.h"
#include "compiler/AddressTable.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"
#include "platform/Ascii.h"

namespace zab {

// The opcode and 4 bytes: the target ReadTargetOperand appends, or the CallTable index.
static_assert(HasTarget(OP_CALL) && InstructionLength(OP_CALL) == 5);

// <call adr="ADDRESS"> calls a fixed address in the robot. <call filename="NAME"> calls another
// source file: each distinct name gets one CallTable entry (and is compiled once, behind the main
// program); the operand holds the entry's index until the driver links the calls.
bool EncodeCall(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  context.compile.cursor += PastTagAndOne(kCallTag);  // "<call" and the space after it
  const int32_t tagEnd = FindByte(context, context.compile.cursor, '>');
  if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {"call"});

  if (StartsWithNoCase(context, context.compile.cursor, kAddressAttribute)) {
    if (!EmitByte(context, OP_CALL)) return false;
    return ReadTargetOperand(context, tagEnd) ||
           Reject(context, EditorText::ErrorCallTargetMissing);
  }

  if (!context.compile.callTable) {
    context.compile.callTable.emplace();
    context.compile.callTable->reserve(kCallTableSize);
  }
  const int32_t attribute = FindText(context, context.compile.cursor, kFileNameAttribute, tagEnd);
  if (attribute == kNotFound || attribute > tagEnd) {
    return Reject(context, EditorText::ErrorCallTargetMissing);
  }
  context.compile.cursor = attribute + LengthOf(kFileNameAttribute);
  const int32_t nameEnd = FindByte(context, context.compile.cursor, '"');
  if (nameEnd == kNotFound || nameEnd > tagEnd) {
    return Reject(context, EditorText::ErrorFileNameNotClosed, {"call"});
  }
  const std::string name(
      reinterpret_cast<const char*>(context.source.bytes.get()) + context.compile.cursor,
      static_cast<size_t>(nameEnd - context.compile.cursor));

  std::vector<CallEntry>& calls = *context.compile.callTable;
  int32_t index = 0;
  const int32_t count = static_cast<int32_t>(calls.size());
  while (index < count && !EqualsNoCase(calls[index].name, name)) ++index;
  if (index == count) {
    if (count >= kCallTableSize) {
      return Fail(context, MessageId::CallTableFull, Icon::Warning);
    }
    calls.push_back({name, 0});
    context.compile.callSites.resize(calls.size());
    context.compile.callSites.back() = PointAt(context, context.compile.statementStart);
  }
  return EmitByte(context, OP_CALL) && EmitLE32(context, index);
}

}  // namespace zab
