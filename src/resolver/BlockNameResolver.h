#pragma once
// Turns a text source whose jumps name their target blocks into a ZM4 file beside it.

#include <string>
#include <vector>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"

namespace zab {

// The ZM4 file made from a text source: everything from the last "." replaced by ".ZM4"
// (".ZM4" appended when the name has no ".").
std::string Zm4PathFor(const std::string& textPath);

// Where a named target stood in the text source and where its ten-character offset stands in
// the ZM4 text: everything between two of them is the same text in both.
struct ReplacedTarget {
  size_t zm4 = 0;
  size_t source = 0;
  size_t sourceLength = 0;
};

struct Resolution {
  Status status;        // what went wrong; the places it names are offsets into the text source
  size_t jumps = 0;     // named jumps resolved
  std::string zm4Path;  // the file written (or that would be, for a resolution in memory)
  std::string zm4Text;  // the ZM4 text, kept for a resolution in memory
  // The text source as it was read, kept for a resolution in memory: the places of a compile of
  // the ZM4 text are worked out in it.
  std::string sourceText;
  std::vector<ReplacedTarget> replaced;

  // The offset in the text source of what stands at `zm4Offset` in the ZM4 text (a place inside
  // a written target counts as its name's first character).
  int64_t SourceOffsetOf(int64_t zm4Offset) const;
};

// Where the ZM4 text goes: into its file, or only into the Resolution (nothing is written).
enum class ResolveInto { File, Memory };

// Makes the ZM4 text with every named jump target replaced by the offset of its block, and writes
// it to Zm4PathFor(textPath) unless `into` keeps it in memory. Question 121 goes to `ui`; what went
// wrong comes back, with its places in the text source.
Resolution ResolveText(UserInterface& ui, const std::string& textPath,
                       ResolveInto into = ResolveInto::File);

// The resolve command: ResolveText, then 127 shown through context.ui when it went well; what went
// wrong comes back, with its places, for the caller to show.
Status ResolveBlockNames(CompileContext& context, const std::string& textPath);

}  // namespace zab
