#pragma once
// How the compiler's leaf code fails: it records what went wrong, pointing at the statement being
// read, and returns false; the statement loop adds the position message and the command on top
// shows them all.

#include <string>
#include <vector>

#include "compiler/CompileContext.h"

namespace zab {

// Records message `id` at the current place of the current file; always false, so that a leaf
// can end with `return Fail(...)`.
bool Fail(CompileContext& context, MessageId id, Icon icon, std::vector<std::string> args = {});

}  // namespace zab
