#include "compiler/AddressTable.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/TagMarkers.h"

namespace zab {

static_assert(InstructionLength(OP_RETURN) == 1);

// <return ...> : OP_RETURN; the driver passes over whatever else the tag holds.
bool EncodeReturn(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  if (!EmitByte(context, OP_RETURN)) return false;
  context.compile.cursor += LengthOf(kReturnTag);
  return true;
}

}  // namespace zab
