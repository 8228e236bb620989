#include <gtest/gtest.h>

#include "base/MessageCatalogue.h"
#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Decompiler.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

Decompiled Decompile(const Bytes& program, bool keepGoing = false) {
  return DecompileProgram(program.data(), static_cast<int64_t>(program.size()), "PROG.BIN",
                          keepGoing);
}

// The ZM4 text decompile keeps, compiled again with every conversion off.
Bytes Recompiled(const Decompiled& d) {
  const TextCompile c = CompileText(d.zm4, CompileOptions{});
  // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning void.
  EXPECT_TRUE(c.ok) << d.zm4;
  return c.image;
}

// Six bytes including the closing zero, matching the count byte 6 in the write that carries them.
const Bytes kFileName = {'A', '.', 'D', 'A', 'T', 0};
const Bytes kSoundName = {'A', '.', 'W', 'A', 'V', 0};

TEST(Decompile, GivesASourceThatCompilesToTheSameBytes) {
  struct Case {
    const char* what;
    Bytes program;
    const char* statement;  // a statement the source must hold
  };
  const Case cases[] = {
      {"the end of the file only", {0x83}, "MAIN.TXT"},
      {"a wait and a jump back to its block",
       {0x88, 0x1E, 0x81, 0, 0, 0, 0, 0x83},
       "<medit><block name=\"L0000\"></medit>\n<wait data=\"30\">\n<jump adr=\"L0000\">"},
      {"every wait form", Concat({{0x88, 0xFF, 0x89, 0x00, 0x01, 0x8A}, LE32(65536), {0x83}}),
       "<wait data=\"65536\">"},
      {"a wait on memory", Concat({{0x8C}, LE32(0x300), {0x83}}),
       "<wait size=\"1\" adr=\"0x300\">"},
      {"a list and a single value",
       {0x90, 0x80, 0x0A, 0, 0, 6, 1, 0, 2, 0, 3, 0, 0x90, 0x84, 0x0A, 0, 0, 2, 0xCD, 0xAB, 0x83},
       "<mem_w size=\"2\" adr=\"0xA80\">0x0001,0x0002,0x0003</mem_w>"},
      {"a memory write of no data",
       {0x90, 0, 1, 0, 0, 0, 0x83},
       "<mem_w size=\"2\" adr=\"0x100\"></mem_w>"},
      {"a jump to a memory write's block",
       Concat({{0x90, 0x80, 0x0A, 0, 0, 2, 1, 0, 0x81}, LE32(0), {0x83}}),
       "<medit><block name=\"L0000\"></medit>\n<mem_w"},
      {"a forward jump to the file's last OP_RETURN", Concat({{0x81}, LE32(6), {0x83, 0x83}}),
       "<return>\n<medit><block name=\"L0006\"></medit>"},
      {"calls to a fixed address and into the program",
       Concat({{0x82}, LE32(0x12345), {0x82}, LE32(10), {0x83}}), "<call adr=\"0x12345\">"},
      {"fread, fwrite and play",
       Concat({{0x90, 0x00, 0x06, 0, 0, 6},
               kFileName,
               {0x90, 0xD8, 0x01, 0, 0, 4},
               LE32(0x800),
               {0x90, 0xD0, 0x01, 0, 0, 1, 1},
               {0x90, 0x00, 0x06, 0, 0, 6},
               kFileName,
               {0x90, 0xD8, 0x01, 0, 0, 4},
               LE32(0x800),
               {0x90, 0xD0, 0x01, 0, 0, 1, 2},
               {0x90, 0x00, 0x04, 0, 0, 6},
               kSoundName,
               {0x90, 0xE0, 0x01, 0, 0, 1, 1},
               {0x83}}),
       "<fread filename=\"A.DAT\" adr=\"0x800\">\n<fwrite filename=\"A.DAT\" adr=\"0x800\">\n"
       "<play filename=\"A.WAV\">"},
      {"a calc block split where a jump lands inside it",
       Concat({{0xC8},
               LE32(0x100),
               {0xC4},
               LE32(static_cast<uint32_t>(-3)),
               {0xD9, 0xE0},
               LE32(5),
               {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE},
               {0xCC},
               LE32(0x20),
               {0xCF},
               LE32(0x28),
               {0xE0},
               LE32(45),
               {0x83}}),
       "<calc><mem_r size=\"1\" adr=\"0x100\"/></calc>\n<medit><block name=\"L0005\"></medit>\n"
       "<calc><const data=\"-3\"/><eq/><jump adr=\"L0005\"/><add/>"},
      // A fixed target the source with its remark would take for a place in itself: the terser
      // layout keeps it fixed.
      {"a fixed target beyond a terse source", Concat({{0x81}, LE32(0x40), {0x83}}),
       "<jump adr=\"0x40\">"},
      {"a fixed target far beyond the source", Concat({{0xE0}, LE32(0x7FFFFFFF), {0x83}}),
       "<jump adr=\"0x7FFFFFFF\"/>"},
  };
  for (const Case& c : cases) {
    const Decompiled d = Decompile(c.program);
    ASSERT_TRUE(d.whole()) << c.what << ": " << MessageText(d.refusal->id, d.refusal->args);
    // The round trip is the real check: the text must compile back to the very bytes it came from.
    EXPECT_EQ(Recompiled(d), c.program) << c.what << "\n" << d.text;
    EXPECT_NE(d.text.find(c.statement), std::string::npos) << c.what << "\n" << d.text;
  }
}

TEST(Decompile, RefusesBytesNoSourceGivesWithTheOffsetAndReason) {
  struct Case {
    const char* what;
    Bytes program;
    MessageId reason;
    const char* offset;
  };
  const Bytes readGroup = Concat({{0x90, 0x00, 0x06, 0, 0, 6},
                                  kFileName,
                                  {0x90, 0xD8, 0x01, 0, 0, 4},
                                  LE32(0x800),
                                  {0x90, 0xD0, 0x01, 0, 0, 1, 1}});  // 12 + 10 + 7 bytes
  // Each reason marks bytes the compiler never emits. A wait of 0 or a negative one compiles to
  // nothing, and 255 in two bytes or 65535 in four would come back in a shorter form. An odd count
  // cannot be 2-byte items, and 130 data bytes are more than the 64 values a write keeps. 0x16
  // (22) is the third write of the read group, after 12 + 10 bytes, which has no block to jump to.
  const Case cases[] = {
      {"an unknown opcode", {0x88, 0x01, 0x84, 0x83}, MessageId::DecompileUnknownOpcode, "0x2"},
      {"a raw opcode no statement writes", Concat({{0xC5}, LE32(1), {0x83}}),
       MessageId::DecompileUnknownOpcode, "0x0"},
      {"an instruction cut off", {0x83, 0x81, 0, 0}, MessageId::DecompileCutOff, "0x1"},
      {"a memory write whose count is cut off", {0x90, 0, 1, 0}, MessageId::DecompileCutOff, "0x0"},
      {"a last byte that is no OP_RETURN", {0x88, 0x05}, MessageId::DecompileNoReturnAtEnd, "0x0"},
      {"an empty program", {}, MessageId::DecompileNoReturnAtEnd, "0x0"},
      {"a last 0x83 inside a memory write",
       {0x90, 0, 1, 0, 0, 2, 0, 0x83},
       MessageId::DecompileNoReturnAtEnd,
       "0x0"},
      {"a wait of 0", {0x88, 0x00, 0x83}, MessageId::DecompileWaitForm, "0x0"},
      {"a 16-bit wait its smaller form holds",
       {0x83, 0x89, 0xFF, 0x00, 0x83},
       MessageId::DecompileWaitForm,
       "0x1"},
      {"a 32-bit wait of 65535", Concat({{0x8A}, LE32(0xFFFF), {0x83}}),
       MessageId::DecompileWaitForm, "0x0"},
      {"a negative 32-bit wait", Concat({{0x8A}, LE32(0xFFFFFFFF), {0x83}}),
       MessageId::DecompileWaitForm, "0x0"},
      {"a memory write of an odd count",
       {0x90, 0, 1, 0, 0, 3, 1, 2, 3, 0x83},
       MessageId::DecompileMemWriteOdd,
       "0x0"},
      {"a memory write of 130 bytes", Concat({{0x90, 0, 1, 0, 0, 130}, Bytes(130, 0), {0x83}}),
       MessageId::DecompileMemWriteLong, "0x0"},
      {"a jump into a wait's count", Concat({{0x88, 0x05, 0x81}, LE32(1), {0x83}}),
       MessageId::DecompileJumpIntoInstruction, "0x2"},
      {"a jump to a file command's command byte", Concat({readGroup, {0x81}, LE32(22), {0x83}}),
       MessageId::DecompileJumpNoBlock, "0x16"},
      {"a negative jump target", Concat({{0x81}, LE32(0xFFFFFFFF), {0x83}}),
       MessageId::DecompileFixedTarget, "0x0"},
      {"a fixed target inside any source", Concat({{0x83, 0x81}, LE32(8), {0x83}}),
       MessageId::DecompileFixedTarget, "0x1"},
  };
  for (const Case& c : cases) {
    const Decompiled d = Decompile(c.program);
    ASSERT_FALSE(d.whole()) << c.what << "\n" << d.text;
    EXPECT_EQ(d.refusal->id, c.reason)
        << c.what << ": " << MessageText(d.refusal->id, d.refusal->args);
    EXPECT_EQ(d.refusal->args.at(0), c.offset) << c.what;
    // A refused image keeps no source at all when keepGoing is off.
    EXPECT_FALSE(d.HasSource()) << c.what;
  }
}

// Offsets: the wait at 0, the jump at 2, the unknown 0x84 at 7; the jump's target 8 lies past the
// stop.
TEST(Decompile, KeepsGoingUpToTheOffsetWhereItStops) {
  // A wait, a jump forward past an unknown opcode, the unknown opcode.
  const Bytes program = Concat({{0x88, 0x05, 0x81}, LE32(8), {0x84, 0x83}});
  const Decompiled d = Decompile(program, true);
  ASSERT_FALSE(d.whole());
  // end is the offset where decoding stopped, the unknown opcode's.
  EXPECT_EQ(d.end, 7);
  EXPECT_EQ(d.refusal->id, MessageId::DecompileUnknownOpcode);
  // The source up to there compiles, and its jump names a block that stands at its end.
  const TextCompile c = CompileText(d.zm4, CompileOptions{});
  ASSERT_TRUE(c.ok) << d.zm4;
  // Recompiled, the jump targets 7, where the partial source's end now puts the final 0x83,
  // instead of 8.
  EXPECT_EQ(c.image, Concat({{0x88, 0x05, 0x81}, LE32(7), {0x83}}));
  EXPECT_NE(d.text.find("stopped at offset 0x7"), std::string::npos) << d.text;
}

}  // namespace
}  // namespace zab
