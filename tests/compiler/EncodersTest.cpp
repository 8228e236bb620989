// Statement encoders: ZM4 statements and the exact bytes the robot gets for them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "compiler/CompileHarness.h"
#include "compiler/CompileText.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

// One source compiled with every conversion off, and the whole image it must give, closing 0x83
// included.
struct EncodeCase {
  const char* name;
  std::string source;
  Bytes image;
};

TEST(StatementEncoders, CompileToTheirBytes) {
  const Bytes ret = {0x83};
  // Value lists take 0x items of four hex digits, or decimals. A decimal list keeps only its first
  // value, an item with fewer digits is the last one read, and 0X items are not found; that leaves
  // a count of 0, yet the write is still emitted. The count byte is the data length, 6 for three
  // items. Waits of 0 or less emit nothing; 1 to 255 use 0x88 with one byte, up to 65535 use 0x89
  // with two, and larger values use 0x8A with four.
  const EncodeCase cases[] = {
      {"empty file", "", {0x83}},
      {"text outside tags", "hello world\r\n", {0x83}},
      {"single hex value",
       "<mem_w size=\"2\" adr=\"0x0100\">0x0123</mem_w>",
       {0x90, 0x00, 0x01, 0x00, 0x00, 0x02, 0x23, 0x01, 0x83}},
      {"single decimal value",
       "<mem_w size=\"2\" adr=\"0x0100\">300</mem_w>",
       {0x90, 0x00, 0x01, 0x00, 0x00, 0x02, 0x2C, 0x01, 0x83}},
      {"three-digit decimals read as one value",
       "<mem_w size=\"2\" adr=\"16\">100,200,300</mem_w>",
       {0x90, 0x10, 0x00, 0x00, 0x00, 0x02, 0x64, 0x00, 0x83}},
      {"hex list",
       "<mem_w size=\"2\" adr=\"0x0100\">0x0001,0x0002,0x0003</mem_w>",
       {0x90, 0x00, 0x01, 0x00, 0x00, 0x06, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x83}},
      {"short item hides the next",
       "<mem_w size=\"2\" adr=\"0\">0x0001,0x02,0x0003</mem_w>",
       {0x90, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x02, 0x00, 0x83}},
      {"upper-case X items are not found",
       "<mem_w size=\"2\" adr=\"0\">0X0001,0X0002</mem_w>",
       {0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x83}},
      {"no data",
       "<mem_w size=\"2\" adr=\"0\">abc</mem_w>",
       {0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x83}},
      {"jump to itself", "<jump adr=\"0\">", Concat({{0x81}, LE32(0), ret})},
      {"fixed-address call", "<call adr=\"3\">", Concat({{0x82}, LE32(3), ret})},
      {"read A.DAT",
       "<fread filename=\"A.DAT\" adr=\"0x800\">",
       {0x90, 0x00, 0x06, 0x00, 0x00, 0x06, 0x41, 0x2E, 0x44, 0x41, 0x54, 0x00, 0x90, 0xD8, 0x01,
        0x00, 0x00, 0x04, 0x00, 0x08, 0x00, 0x00, 0x90, 0xD0, 0x01, 0x00, 0x00, 0x01, 0x01, 0x83}},
      {"write A.DAT",
       "<fwrite filename=\"A.DAT\" adr=\"0x800\">",
       {0x90, 0x00, 0x06, 0x00, 0x00, 0x06, 0x41, 0x2E, 0x44, 0x41, 0x54, 0x00, 0x90, 0xD8, 0x01,
        0x00, 0x00, 0x04, 0x00, 0x08, 0x00, 0x00, 0x90, 0xD0, 0x01, 0x00, 0x00, 0x01, 0x02, 0x83}},
      {"play A.DAT", "<play filename=\"A.DAT\">", {0x90, 0x00, 0x04, 0x00, 0x00, 0x06, 0x41,
                                                   0x2E, 0x44, 0x41, 0x54, 0x00, 0x90, 0xE0,
                                                   0x01, 0x00, 0x00, 0x01, 0x01, 0x83}},
      {"wait on memory",
       "<wait size=\"1\" x=\"0\" adr=\"0x0A80\">",
       {0x8C, 0x80, 0x0A, 0x00, 0x00, 0x83}},
      {"wait 0", "<wait data=\"0\">", {0x83}},
      {"wait -5", "<wait data=\"-5\">", {0x83}},
      {"wait 1", "<wait data=\"1\">", {0x88, 0x01, 0x83}},
      {"wait 255", "<wait data=\"255\">", {0x88, 0xFF, 0x83}},
      {"wait 256", "<wait data=\"256\">", {0x89, 0x00, 0x01, 0x83}},
      {"wait 400", "<wait data=\"400\">", {0x89, 0x90, 0x01, 0x83}},
      {"wait 65535", "<wait data=\"65535\">", {0x89, 0xFF, 0xFF, 0x83}},
      {"wait 65536", "<wait data=\"65536\">", {0x8A, 0x00, 0x00, 0x01, 0x00, 0x83}},
      {"return with attributes", "<return now please>", {0x83, 0x83}},
      {"tags in any case", "<WAIT DATA=\"2\"><Return>", {0x88, 0x02, 0x83, 0x83}},
      {"unknown and closing tags are skipped", "<foo bar><return></mem_w></calc>", {0x83, 0x83}},
      {"an unknown tag runs to the next >", "<return><foo <return>", {0x83, 0x83}},
      {"unfinished unknown tag", "<return><foo", {0x83, 0x83}},
      {"a zero byte ends the file", std::string("<return>\0<return>", 17), {0x83, 0x83}},
      {"statements inside a medit block are not compiled",
       "<MEDIT><return></medit><return>",
       {0x83, 0x83}},
  };
  // The zero-byte case is built with an explicit length of 17 so the string holds the zero and the
  // <return> after it, which the compile never reaches.
  for (const EncodeCase& c : cases) {
    const TextCompile out = CompileText(c.source, CompileOptions{});
    ASSERT_TRUE(out.ok) << c.name;
    EXPECT_EQ(out.image, c.image) << c.name;
    // A successful compile reports exactly one diagnostic, number 109.
    ASSERT_EQ(out.diagnostics.size(), 1u) << c.name;
    EXPECT_EQ(out.diagnostics[0].Number(), 109) << c.name;
  }
}

TEST(StatementEncoders, FailuresReportTheFileAndPosition) {
  // The numbered message keeps the historical position (where reading stopped); the place an
  // editor is sent to is the failing tag, told in English.
  struct Case {
    // position is the tail of the numbered message, tag the byte offset of the failing tag's '<',
    // english the line the diagnostic gives in English.
    const char* name;
    std::string source;
    const char* position;
    int64_t tag;
    const char* english;
  };
  // The line figure is the line feeds plus 2, so after three line feeds it is 5. For a bad size
  // the position is the size's value, byte 13 in <mem_w size="4", and two more when a line feed
  // and a space come first. Position 0 is written as ten zeros with no 0x. The closing </MEDIT>
  // does not close <medit>, and ADR= does not count as adr=.
  const Case cases[] = {
      {"memory read outside calc", "<mem_r size=\"1\" adr=\"0x10\">", "0000000000(2行)", 0,
       "<mem_r> belongs inside <calc>...</calc>"},
      {"at byte 26 after three line feeds",
       "a\nb\nc\n" + std::string(20, ' ') + "<mem_r size=\"1\" adr=\"1\">", "0x0000001a(5行)", 26,
       "<mem_r> belongs inside <calc>...</calc>"},
      {"memory write of size 4", "<mem_w size=\"4\" adr=\"0\">1</mem_w>", "0x0000000d(2行)", 0,
       "unknown size \"4\" in <mem_w>; the only size is 2"},
      {"memory write of size 1", "\n <mem_w size=\"1\" adr=\"0\">1</mem_w>", "0x0000000f(3行)", 2,
       "unknown size \"1\" in <mem_w>; the only size is 2"},
      {"memory write without its end", "<mem_w size=\"2\" adr=\"0\">1", "0x0000000d(2行)", 0,
       "<mem_w> is never closed by </mem_w>"},
      {"memory write without address", "<mem_w size=\"2\">1</mem_w>", "0x0000000d(2行)", 0,
       "<mem_w> has no adr=\"...\" attribute"},
      {"medit never closed", "\n<medit><return></MEDIT>", "0x00000001(3行)", 1,
       "<medit> is never closed by </medit>"},
      {"jump without >", "<jump adr=\"0\"", "0x00000006(2行)", 0,
       "<jump> tag is not closed by \">\""},
      {"jump without adr", "<return><jump to=\"0\">", "0x0000000e(2行)", 8,
       "<jump> has no adr=\"...\" attribute"},
      {"fixed call with upper-case ADR", "<call ADR=\"3\">", "0x00000006(2行)", 0,
       "<call> needs adr=\"...\" (lower case) or filename=\"...\""},
      {"file call without filename", "<call name=\"B.ZM4\">", "0x00000006(2行)", 0,
       "<call> needs adr=\"...\" (lower case) or filename=\"...\""},
      {"filename only after the tag", "<fread adr=\"1\"> filename=\"A\"", "0x00000010(2行)", 0,
       "<fread> has no filename=\"...\" attribute inside the tag"},
      {"name not closed in the tag", "<play filename=\"A>\"", "0x00000010(2行)", 0,
       "file name in <play> is not closed by '\"' inside the tag"},
      {"read without adr", "<fread filename=\"A.DAT\">", "0x00000011(2行)", 0,
       "<fread> has no adr=\"...\" attribute"},
      {"wait on two bytes", "<wait size=\"2\" adr=\"1\">", "0x0000000c(2行)", 0,
       "unknown size \"2\" in <wait>; the only size is 1"},
      {"wait on memory without adr", "<wait size=\"1\">", "0x0000000c(2行)", 0,
       "<wait> has no adr=\"...\" attribute"},
  };
  for (const Case& c : cases) {
    const TextCompile out = CompileText(c.source, CompileOptions{});
    EXPECT_FALSE(out.ok) << c.name;
    ASSERT_EQ(out.diagnostics.size(), 1u) << c.name;
    const Diagnostic& d = out.diagnostics[0];
    EXPECT_EQ(d.Number(), 110) << c.name;
    EXPECT_EQ(d.icon, Icon::Error);
    // CompileText compiles under the name MAIN.ZM4, which both this text and where->path carry.
    EXPECT_EQ(d.Text(),
              "バイナリプログラムの変更に失敗しました。\n以下のプログラムでエラーになりました。\n"
              "MAIN.ZM4\nバイトアドレス:" +
                  std::string(c.position))
        << c.name;
    ASSERT_TRUE(d.where.has_value()) << c.name;
    EXPECT_EQ(d.where->path, "MAIN.ZM4");
    // For the size-1 case the message gives 0x0f, where reading stopped, while offset is 2, where
    // the tag starts after a line feed and a space.
    EXPECT_EQ(d.where->offset, c.tag) << c.name;
    EXPECT_EQ(d.EnglishLine(), c.english) << c.name;
  }
}

TEST(StatementEncoders, FileNameLengthIsLimitedTo126Characters) {
  const std::string name126(126, 'N');
  test::CompileHarness ok;
  ASSERT_TRUE(ok.Compile("<play filename=\"" + name126 + "\">"));
  // The count byte covers the name and its closing zero: 126 characters give 0x7F (127).
  Bytes expected = {0x90, 0x00, 0x04, 0x00, 0x00, 0x7F};
  expected.insert(expected.end(), 126, 'N');
  expected = Concat({expected, {0x00, 0x90, 0xE0, 0x01, 0x00, 0x00, 0x01, 0x01, 0x83}});
  EXPECT_EQ(ok.Image(), expected);

  test::CompileHarness tooLong;
  // One character more is refused with 132, then the 110 compile failure.
  EXPECT_FALSE(tooLong.Compile("<fread filename=\"" + name126 + "X\" adr=\"1\">"));
  EXPECT_EQ(tooLong.ui.Numbers(), (std::vector<int>{132, 110}));
  EXPECT_EQ(tooLong.BoxText(132),
            "ファイル名が長すぎます。\nファイル名は126文字までにしてください。");
}

// With moveLedAddresses each address operand here moves down by 0x10: 0xA84 to 0xA74, 0xA8C to
// 0xA7C, and fread's 0xA80 to 0xA70. The fixed target of the name write is unchanged.
TEST(StatementEncoders, LedAddressConversionReachesEveryAddressOperand) {
  test::CompileHarness h;
  h.options.moveLedAddresses = true;
  ASSERT_TRUE(
      h.Compile("<mem_w size=\"2\" adr=\"0xA84\">0x0001</mem_w>"
                "<wait size=\"1\" adr=\"0xA8C\"><fread filename=\"B\" adr=\"0xA80\">"));
  EXPECT_EQ(h.Image(), Concat({{0x90, 0x74, 0x0A, 0x00, 0x00, 0x02, 0x01, 0x00},
                               {0x8C, 0x7C, 0x0A, 0x00, 0x00},
                               {0x90, 0x00, 0x06, 0x00, 0x00, 0x02, 'B', 0x00},
                               {0x90, 0xD8, 0x01, 0x00, 0x00, 0x04, 0x70, 0x0A, 0x00, 0x00},
                               {0x90, 0xD0, 0x01, 0x00, 0x00, 0x01, 0x01, 0x83}}));
}

// A list of `values` written as 0xNNNN items, and the data bytes it stands for.
std::string ItemList(const std::vector<uint16_t>& values) {
  std::string text;
  // Room for 0x, four digits, a comma and the terminating zero.
  char item[8];
  for (uint16_t v : values) {
    // A lower-case x, which the parser needs; the comma after the last item is kept.
    std::snprintf(item, sizeof item, "0x%04X,", v);
    text += item;
  }
  return text;
}

// Low byte first, as the memory write stores each value.
Bytes DataOf(const std::vector<uint16_t>& values) {
  Bytes out;
  for (uint16_t v : values) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

// Item k holds 0x1100 + k, so that every data byte tells where it came from.
std::vector<uint16_t> NumberedItems(int count) {
  std::vector<uint16_t> values;
  for (int k = 0; k < count; ++k) values.push_back(static_cast<uint16_t>(0x1100 + k));
  return values;
}

// One write of values to 0x20, compiled with the LED move, the torque cap and its percent as
// given; EXPECT_TRUE because the function returns a value.
Bytes CompileList(const std::vector<uint16_t>& values, bool led, bool torque, int percent) {
  test::CompileHarness h;
  h.options.moveLedAddresses = led;
  h.options.limitServoTorque = torque;
  h.options.servoTorque = percent;
  EXPECT_TRUE(h.Compile("<mem_w size=\"2\" adr=\"0x20\">" + ItemList(values) + "</mem_w>"));
  return h.Image();
}

// Exactly 64 values, a count of 0x80, pass unchanged even with both conversions on and a torque
// percent of 0.
TEST(StatementEncoders, BlocksOf64ValuesPassUnconverted) {
  const auto values = NumberedItems(64);
  EXPECT_EQ(CompileList(values, true, true, 0),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80}, DataOf(values), {0x83}}));
}

TEST(StatementEncoders, LongBlocksGetTheirLedValuesMovedAndAreCutTo64Values) {
  // 71 values: items 64..70 (positions 128..141) go to items 56..62 (positions 112..125).
  auto values = NumberedItems(71);
  auto expected = NumberedItems(64);
  // Item 64 + k lands on item 56 + k, byte 128 + 2k onto 112 + 2k, a move of 16 bytes, and both
  // cases drop everything past item 63.
  for (int k = 0; k < 7; ++k) expected[56 + k] = static_cast<uint16_t>(0x1100 + 64 + k);
  EXPECT_EQ(CompileList(values, true, false, 80),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80}, DataOf(expected), {0x83}}));
  // Without the switch the block is only cut.
  EXPECT_EQ(CompileList(values, false, false, 80),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80}, DataOf(NumberedItems(64)), {0x83}}));
}

TEST(StatementEncoders, LedCopyOfA66ValueListTakesOnlyTheFilledPositions) {
  // Positions 128..131 exist; 116..125 have no source and keep their own values.
  auto expected = NumberedItems(64);
  // Only positions 128..131 exist, so only items 56 and 57 change.
  expected[56] = 0x1100 + 64;
  expected[57] = 0x1100 + 65;
  EXPECT_EQ(CompileList(NumberedItems(66), true, false, 80),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80}, DataOf(expected), {0x83}}));
}

// In a block over 64 values the torque bytes are every fourth byte from 6 through 82. One above
// the percent is cut to it, while one equal to it, or one of 0x80 or more and so negative, is
// kept.
TEST(StatementEncoders, TorqueConversionCapsEveryFourthByteOfLongBlocks) {
  // Positions 6, 10 and 14 are the low bytes of items 3, 5 and 7.
  auto values = std::vector<uint16_t>(65, 0x0000);
  values[3] = 0x0064;   // 100 > 80: capped
  values[5] = 0x0050;   // 80: kept
  values[7] = 0x0090;   // a negative byte: kept
  values[41] = 0x007F;  // position 82, the last one: capped
  values[42] = 0x007F;  // position 84: not a torque byte
  // The block is cut to its first 64 values, so the 65th never appears.
  auto expected = std::vector<uint16_t>(values.begin(), values.begin() + 64);
  expected[3] = 0x0050;
  expected[41] = 0x0050;
  EXPECT_EQ(CompileList(values, false, true, 80),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80}, DataOf(expected), {0x83}}));
  // A percent above 127 changes nothing.
  EXPECT_EQ(CompileList(values, false, true, 200),
            Concat({{0x90, 0x20, 0x00, 0x00, 0x00, 0x80},
                    DataOf(std::vector<uint16_t>(values.begin(), values.begin() + 64)),
                    {0x83}}));
}

}  // namespace
}  // namespace zab
