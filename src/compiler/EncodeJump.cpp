#include "compiler/AddressTable.h"
#include "compiler/CompileFailure.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"

namespace zab {

// The opcode and the 4-byte target ReadTargetOperand appends.
static_assert(HasTarget(OP_JUMP) && InstructionLength(OP_JUMP) == 5);

// <jump adr="TARGET"> : OP_JUMP and the target.
bool EncodeJump(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  context.compile.cursor += PastTagAndOne(kJumpTag);  // "<jump" and the space after it
  const int32_t tagEnd = FindByte(context, context.compile.cursor, '>');
  if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {"jump"});
  if (!EmitByte(context, OP_JUMP)) return false;
  return ReadTargetOperand(context, tagEnd) ||
         Reject(context, EditorText::ErrorAddressMissing, {"jump"});
}

}  // namespace zab
