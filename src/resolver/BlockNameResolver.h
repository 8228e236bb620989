#pragma once
// Turns a text source whose jumps name their target blocks into a ZM4 file beside it.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

// The ZM4 file made from a text source: everything from the last "." replaced by ".ZM4"
// (".ZM4" appended when the name has no ".").
std::string Zm4PathFor(const std::string& textPath);

// Writes Zm4PathFor(textPath) with every named jump target replaced by the offset of its block.
// Asks and reports through context.ui; returns false after a message of its own.
bool ResolveBlockNames(CompileContext& context, const std::string& textPath);

}  // namespace zab
