#pragma once
// Steps over an image instruction by instruction, either to collect every target for relocation
// or to replace call indexes by the called files' image offsets.

#include "compiler/CompileContext.h"

namespace zab {

enum class WalkMode { CollectTargets, LinkCalls };

// CollectTargets fills the AddressTable with {operand position, target} for every OP_JUMP, OP_CALL
// and OP_JUMP_IF whose target is below imageLength (signed), and shows message 114 and returns
// false when more than 4096 are found. LinkCalls replaces every OP_CALL target that is a CallTable
// index by that entry's imageOffset. A cut-off last instruction ends the walk untouched.
bool WalkImage(WalkMode mode, CompileContext& context);

}  // namespace zab
