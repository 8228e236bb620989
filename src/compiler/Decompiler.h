#pragma once
// A binary program back to a text source with named jumps: the statement a person would write for
// each instruction, a block named by its offset ("L0040") wherever a jump lands, and each jump
// naming its block. Compiled with every conversion off, the source (through the block-name
// resolver) gives the program's bytes again; where no source can give them, the text stops at the
// first such offset and says why.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"

namespace zab {

struct DecompiledSource {
  std::string text;  // the text source (MAIN.TXT)
  // The ZM4 text the block-name resolver makes of it (MAIN.ZM4): every name replaced by the
  // offset of its block's <medit> tag, in the resolver's ten-character form.
  std::string zm4;
  int64_t zm4Length = 0;
  int64_t end = 0;        // the program offset the source reaches: the length when whole
  size_t namedJumps = 0;  // jumps naming a block
  size_t fixedJumps = 0;  // jumps to a fixed place outside the program (written 0x...)
  // Why the source stops before the end (the offset is its first argument), none when whole.
  std::optional<Diagnostic> refusal;
};

// `programName` is named in the remark at the top (characters that could open a tag are left
// out). `limit` stops the source at that offset (an instruction start) with `limitReason`: the
// caller's own check found that the bytes from there on do not come back.
DecompiledSource DecompileToText(const uint8_t* program, int64_t length,
                                 const std::string& programName, int64_t limit = -1,
                                 std::optional<Diagnostic> limitReason = std::nullopt);

// The whole decompile: the source, then its check. The ZM4 text is compiled in memory with every
// conversion off and kept only when it gives the program's bytes; otherwise the refusal (237)
// names the first offset that differs. With `keepGoing`, a source that stops early is kept, up to
// the offset where it stops (and a source that fails its check is cut before that offset).
struct Decompiled {
  std::string text;  // MAIN.TXT; empty when refused without keepGoing
  std::string zm4;   // MAIN.ZM4
  int64_t end = 0;   // the program offset the source reaches
  std::optional<Diagnostic> refusal;
  bool whole() const { return !refusal; }
  bool HasSource() const { return !text.empty(); }
};
Decompiled DecompileProgram(const uint8_t* program, int64_t length, const std::string& programName,
                            bool keepGoing);

// "0x" and the offset in upper-case hexadecimal, as the listing writes addresses.
std::string DecompileOffsetText(int64_t offset);

// The start of the instruction that holds `offset` (the offset itself past the last one).
int64_t InstructionStartAt(const uint8_t* program, int64_t length, int64_t offset);

// The command that compiles the source written into a folder back to `programName`.
std::string RecompileCommand(const std::string& programName);

}  // namespace zab
