#include "base/MessageCatalogue.h"
#include "compiler/AddressTable.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "platform/Ascii.h"

namespace zab {
namespace {


}  // namespace

// <call adr="ADDRESS"> calls a fixed address in the robot. <call filename="NAME"> calls another
// source file: each distinct name gets one CallTable entry (and is compiled once, behind the main
// program); the operand holds the entry's index until the driver links the calls.
bool EncodeCall(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  context.cursor += 6;  // "<call" and the space after it
  const int32_t tagEnd = FindByte(context, context.cursor, '>');
  if (tagEnd == kNotFound) return false;

  if (StartsWithNoCase(context, context.cursor, "adr=")) {
    if (!EmitByte(context, OP_CALL)) return false;
    return ReadTargetOperand(context, tagEnd);
  }

  if (!context.callTable) {
    context.callTable.emplace();
    context.callTable->reserve(kCallTableSize);
    context.callCount = 0;
  }
  const int32_t attribute = FindText(context, context.cursor, "filename=\"", tagEnd);
  if (attribute == kNotFound || attribute > tagEnd) return false;
  context.cursor = attribute + 10;
  const int32_t nameEnd = FindByte(context, context.cursor, '"');
  if (nameEnd == kNotFound || nameEnd > tagEnd) return false;
  const std::string name(reinterpret_cast<const char*>(context.sourceBuffer.get()) + context.cursor,
                         static_cast<size_t>(nameEnd - context.cursor));

  int32_t index = 0;
  while (index < context.callCount && !EqualsNoCase((*context.callTable)[index].name, name)) {
    ++index;
  }
  if (index == context.callCount) {
    if (context.callCount >= kCallTableSize) {
      if (context.ui) ShowMessage(*context.ui, MessageId::CallTableFull, Buttons::Ok, Icon::Warning);
      return false;
    }
    context.callTable->push_back({name, 0});
    ++context.callCount;
  }
  return EmitByte(context, OP_CALL) && EmitLE32(context, index);
}

}  // namespace zab
