// "<calc>" blocks: expression code, and the face-direction rewriting of first-generation tests.
#include <gtest/gtest.h>

#include "compiler/CompileHarness.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

// A single source, the face-rewrite switch it compiles with, and the whole image expected, so each
// image ends with the file's closing 0x83.
struct CalcCase {
  const char* name;
  std::string source;
  bool face;
  Bytes image;
};

const std::string kFaceLoad = "<mem_r size=\"1\" adr=\"0xF83\">";
// The size-1 load opcode, then 0xF83 as four little-endian bytes.
const Bytes kFaceLoadBytes = {0xC8, 0x83, 0x0F, 0x00, 0x00};

// Besides the plain encodings, the cases fix these rules: only a tag's first three letters count,
// in any case, so ADDITION is add and Eqx is eq; a load without adr= takes the next adr= and the
// tags it passes are not compiled. Once a load from 0xF83 arms the rewrite, each constant after it
// is written as 2, the first constant picks the comparison (0 turns eq into gt, 2 into lt, 1 keeps
// eq), and sub becomes div.
TEST(CalcEncoder, CompilesEachTagIntoOneInstruction) {
  const CalcCase cases[] = {
      {"every operator",
       "<calc><add/><sub/><mul/><div/><mod/><and/><or/><xor/><not/><eq/><ne/><gt/><ge/><lt/>"
       "<le/></calc>",
       false,
       {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE,
        0x83}},
      {"three characters decide", "<calc><ADDITION/><Eqx></calc>", false, {0xD0, 0xD9, 0x83}},
      {"loads and stores by size",
       "<calc><mem_r size=\"1\" adr=\"1\"><mem_r size=\"2\" adr=\"2\"><mem_r size=\"4\" adr=\"3\">"
       "<mem_r size=\"8\" adr=\"4\"><mem_w size=\"1\" adr=\"5\"><MEM_W SIZE=\"8\" "
       "adr=\"6\"></calc>",
       false,
       Concat({{0xC8},
               LE32(1),
               {0xC9},
               LE32(2),
               {0xCA},
               LE32(3),
               {0xCB},
               LE32(4),
               {0xCC},
               LE32(5),
               {0xCF},
               LE32(6),
               {0x83}})},
      {"constants", "<calc><const data=\"0x10\"><const data=\"-2\"></calc>", false,
       Concat({{0xC4}, LE32(0x10), {0xC4}, LE32(0xFFFFFFFE), {0x83}})},
      {"conditional jump back to the block", "<calc><jump adr=\"0\"></calc>", false,
       Concat({{0xE0}, LE32(0), {0x83}})},
      {"an empty block emits nothing but can be jumped to", "<calc></calc><jump adr=\"0\">", false,
       Concat({{0x81}, LE32(0), {0x83}})},
      {"a load without adr= takes the next one, passing over the tags between",
       "<calc><mem_r size=\"2\"><add/><const data=\"1\" adr=\"7\"><sub/></calc>", false,
       Concat({{0xC9}, LE32(7), {0xD1}, {0x83}})},
      {"face test for equal",
       "<calc>" + kFaceLoad +
           "<const data=\"1\"><eq/><jump adr=\"0x1000\">"
           "</calc>",
       true, Concat({kFaceLoadBytes, {0xC4}, LE32(2), {0xD9}, {0xE0}, LE32(0x1000), {0x83}})},
      {"face test for 0 becomes greater", "<calc>" + kFaceLoad + "<const data=\"0\"><eq/></calc>",
       true, Concat({kFaceLoadBytes, {0xC4}, LE32(2), {0xDB}, {0x83}})},
      {"face test for 2 becomes less", "<calc>" + kFaceLoad + "<const data=\"2\"><eq/></calc>",
       true, Concat({kFaceLoadBytes, {0xC4}, LE32(2), {0xDD}, {0x83}})},
      {"another constant keeps the comparison",
       "<calc>" + kFaceLoad + "<const data=\"0\"><const data=\"7\"><eq/></calc>", true,
       Concat({kFaceLoadBytes, {0xC4}, LE32(2), {0xC4}, LE32(2), {0xDB}, {0x83}})},
      {"subtraction after the load becomes division",
       "<calc>" + kFaceLoad + "<sub/><const data=\"1\"><sub/></calc>", true,
       Concat({kFaceLoadBytes, {0xD3}, {0xC4}, LE32(2), {0xD3}, {0x83}})},
      {"equality before any constant stays equality", "<calc>" + kFaceLoad + "<eq/></calc>", true,
       Concat({kFaceLoadBytes, {0xD9}, {0x83}})},
      {"a second load arms again and forgets the comparison",
       "<calc>" + kFaceLoad + "<const data=\"0\">" + kFaceLoad + "<eq/></calc>", true,
       Concat({kFaceLoadBytes, {0xC4}, LE32(2), kFaceLoadBytes, {0xD9}, {0x83}})},
      {"switch off changes nothing", "<calc>" + kFaceLoad + "<const data=\"0\"><sub/><eq/></calc>",
       false, Concat({kFaceLoadBytes, {0xC4}, LE32(0), {0xD1}, {0xD9}, {0x83}})},
      {"a store to 0xF83 does not arm",
       "<calc><mem_w size=\"1\" adr=\"0xF83\"><const data=\"0\"><eq/></calc>", true,
       Concat({{0xCC, 0x83, 0x0F, 0x00, 0x00}, {0xC4}, LE32(0), {0xD9}, {0x83}})},
      {"the state ends with its block",
       "<calc>" + kFaceLoad + "<const data=\"0\"></calc><calc><const data=\"0\"><eq/></calc>", true,
       Concat({kFaceLoadBytes, {0xC4}, LE32(2), {0xC4}, LE32(0), {0xD9}, {0x83}})},
  };
  // A fresh harness per case, so neither the image nor any face state carries over from the case
  // before.
  for (const CalcCase& c : cases) {
    test::CompileHarness h;
    h.options.rewriteFaceTests = c.face;
    ASSERT_TRUE(h.Compile(c.source)) << c.name;
    // Image() is the whole image, so this also checks that the block emits nothing beyond the
    // closing 0x83.
    EXPECT_EQ(h.Image(), c.image) << c.name;
  }
}

// With moveLedAddresses the load's 0xA80 is written as 0xA70 (bytes 0x70 0x0A), as the statement
// encoders do for their address operands.
TEST(CalcEncoder, LedConversionReachesLoads) {
  test::CompileHarness h;
  h.options.moveLedAddresses = true;
  ASSERT_TRUE(h.Compile("<calc><mem_r size=\"1\" adr=\"0xA80\"></calc>"));
  EXPECT_EQ(h.Image(), (Bytes{0xC8, 0x70, 0x0A, 0x00, 0x00, 0x83}));
}

// Positions are where reading stopped. 0x13 (19) is the digit inside size="3", after the 19 bytes
// <calc><mem_r size=" before it. The 0xc (12) for the jump is the start of </calc>, since the adr=
// search ends with the block and never reaches the later jump's adr=.
TEST(CalcEncoder, FailuresStopTheCompileAtTheTag) {
  struct Case {
    const char* name;
    std::string source;
    const char* position;
  };
  const Case cases[] = {
      {"no end of block", "<calc><add/>", "0x00000006(2行)"},
      {"an unknown tag", "<calc><add/><foo/></calc>", "0x0000000c(2行)"},
      {"a closing tag", "<calc></add></calc>", "0x00000006(2行)"},
      {"load of three bytes", "<calc><mem_r size=\"3\" adr=\"1\"></calc>", "0x00000013(2行)"},
      {"store of zero bytes", "<calc><mem_w size=\"0\" adr=\"1\"></calc>", "0x00000013(2行)"},
      {"no adr= before the block's end", "<calc><jump></calc><jump adr=\"0\">", "0x0000000c(2行)"},
  };
  for (const Case& c : cases) {
    test::CompileHarness h;
    EXPECT_FALSE(h.Compile(c.source)) << c.name;
    // A failing block shows the one box 110 and nothing else.
    ASSERT_EQ(h.ui.Numbers(), std::vector<int>{110}) << c.name;
    EXPECT_NE(h.ui.boxes[0].text.find(std::string("バイトアドレス:") + c.position),
              std::string::npos)
        << c.name << ": " << h.ui.boxes[0].text;
  }
}

}  // namespace
}  // namespace zab
