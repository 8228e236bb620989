#pragma once
// Turns a text source whose jumps name their target blocks into a ZM4 file beside it.

#include <string>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// The ZM4 file made from a text source: everything from the last "." replaced by ".ZM4"
// (".ZM4" appended when the name has no ".").
std::string Zm4PathFor(const std::string& textPath);

struct Resolution {
  Status status;        // what went wrong; the places it names are offsets into the text source
  size_t jumps = 0;     // named jumps resolved
  std::string zm4Path;  // the file written
};

// Writes Zm4PathFor(textPath) with every named jump target replaced by the offset of its block.
// Question 121 goes to `ui`; what went wrong comes back, with its places in the text source.
Resolution ResolveText(UserInterface& ui, const std::string& textPath);

// The resolve command: ResolveText, then what went wrong or 126 shown through context.ui.
bool ResolveBlockNames(CompileContext& context, const std::string& textPath);

}  // namespace zab
