// Named jump targets become the offsets of their blocks' "<medit>" tags in the written file.
#include <string>

#include "ResolverTestSupport.h"

namespace zab::test {
namespace {

using namespace std::string_literals;

TEST_F(ResolverTest, ShortAndLongNamesAndRepeatedTargetsGetOffsetsOfTheWrittenFile) {
  ASSERT_TRUE(
      Resolve("<jump adr=\"loop\">\n"
              "<jump adr=\"a_very_long_block\">\n"
              "<jump adr=\"loop\">\n"
              "<medit><block name=\"loop\"></medit>\n"
              "<medit><block name=\"a_very_long_block\"></medit>\n"));
  // Every jump line is 24 bytes once its target is ten characters: the "loop" block opens at
  // 3 * 24 = 72 = 0x48, the next block 35 bytes later at 107 = 0x6b.
  EXPECT_EQ(ReadText(zm4Path),
            "<jump adr=\"0x00000048\">\n"
            "<jump adr=\"0x0000006b\">\n"
            "<jump adr=\"0x00000048\">\n"
            "<medit><block name=\"loop\"></medit>\n"
            "<medit><block name=\"a_very_long_block\"></medit>\n");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].number, 127);
  EXPECT_EQ(ui.boxes[0].text, Success(3));  // jumps rewritten, not distinct names
  EXPECT_EQ(ui.boxes[0].icon, Icon::Information);
  EXPECT_EQ(ui.boxes[0].buttons, Buttons::Ok);
}

TEST_F(ResolverTest, BlockAtTheStartOfTheFileIsTargetTenZeros) {
  ASSERT_TRUE(Resolve("<medit><block name=\"start\"></medit>\r\n<jump adr=\"start\">\r\n"));
  EXPECT_EQ(ReadText(zm4Path),
            "<medit><block name=\"start\"></medit>\r\n<jump adr=\"0000000000\">\r\n");
}

TEST_F(ResolverTest, NameMatchesOnlyWholeAndInTheSameCase) {
  // loop2 and Loop are other names; only the block named exactly loop counts.
  ASSERT_TRUE(
      Resolve("<medit><block name=\"loop2\"></medit>\n"  // 0x00, 36 bytes
              "<medit><block name=\"Loop\"></medit>\n"   // 0x24, 35 bytes
              "<medit><block name=\"loop\"></medit>\n"   // 0x47
              "<jump adr=\"loop\">\n"));
  EXPECT_EQ(ReadText(zm4Path),
            "<medit><block name=\"loop2\"></medit>\n"
            "<medit><block name=\"Loop\"></medit>\n"
            "<medit><block name=\"loop\"></medit>\n"
            "<jump adr=\"0x00000047\">\n");
}

TEST_F(ResolverTest, NameDefinedTwiceButNeverJumpedToIsNoFault) {
  ASSERT_TRUE(
      Resolve("<jump adr=\"a\">"
              "<medit><block name=\"twice\"></medit><medit><block name=\"twice\"></medit>"
              "<medit><block name=\"a\"></medit>"));
  // 23 + 2 * 35: the block a opens at 93 = 0x5d.
  EXPECT_EQ(ReadText(zm4Path),
            "<jump adr=\"0x0000005d\">"
            "<medit><block name=\"twice\"></medit><medit><block name=\"twice\"></medit>"
            "<medit><block name=\"a\"></medit>");
  EXPECT_EQ(ui.Numbers(), std::vector<int>{127});
}

TEST_F(ResolverTest, BlockTagMayBeginSixteenCharactersAfterItsMedit) {
  ASSERT_TRUE(Resolve("<jump adr=\"x\">\n<medit>\r\n  //abc<block name=\"x\"></medit>"));
  EXPECT_EQ(ReadText(zm4Path),
            "<jump adr=\"0x00000018\">\n<medit>\r\n  //abc<block name=\"x\"></medit>");
}

TEST_F(ResolverTest, JapaneseNamesKeepTheirBytes) {
  // 歩くソ in code page 932; the last character's second byte is 0x5C.
  const std::string name = "\x95\xE0\x82\xAD\x83\x5C";
  const std::string comment = "// \x83\x5C\x81\x5B\x83\x58\n";  // ソース
  ASSERT_TRUE(Resolve(comment + "<jump adr=\"" + name + "\">\n<medit><block name=\"" + name +
                      "\"></medit>\n"));
  // comment 10 bytes + jump line 24 bytes: the block opens at 34 = 0x22.
  EXPECT_EQ(ReadText(zm4Path),
            comment + "<jump adr=\"0x00000022\">\n<medit><block name=\"" + name + "\"></medit>\n");
}

TEST_F(ResolverTest, ExactlyTheLargestNumberOfNamedJumpsConverts) {
  std::string source;
  for (int i = 0; i < 1024; ++i) source += "<jump adr=\"a\">\n";
  source += "<medit><block name=\"a\"></medit>";
  ASSERT_TRUE(Resolve(source));
  // 1024 lines of 24 bytes: the block opens at 24576 = 0x6000.
  std::string expected;
  for (int i = 0; i < 1024; ++i) expected += "<jump adr=\"0x00006000\">\n";
  expected += "<medit><block name=\"a\"></medit>";
  EXPECT_EQ(ReadText(zm4Path), expected);
  EXPECT_EQ(ui.boxes.back().text, Success(1024));
}

TEST_F(ResolverTest, TextAfterAZeroByteIsKeptButNotSearched) {
  // The zero byte ends the text for every search: the jump behind it stays as written and the
  // block behind it is never a target; the bytes are all written all the same.
  const std::string tail = "\0<jump adr=\"a\"><medit><block name=\"a\">"s;
  ASSERT_TRUE(Resolve("<medit><block name=\"a\"></medit><jump adr=\"a\">" + tail));
  EXPECT_EQ(ReadText(zm4Path), "<medit><block name=\"a\"></medit><jump adr=\"0000000000\">" + tail);
}

// Hexadecimal targets: question 121 with Yes / No / Cancel.
TEST_F(ResolverTest, OneYesMakesEveryLaterHexadecimalTargetAName) {
  ASSERT_TRUE(
      Resolve("<jump adr=\"0x1A\">\n"        // asked: becomes the name 0x1A
              "<jump adr=\"0x0000002B\">\n"  // not asked any more
              "<medit><block name=\"0x1A\"></medit>\n"
              "<medit><block name=\"0x0000002B\"></medit>\n",
              {Answer::Yes}));
  EXPECT_EQ(ReadText(zm4Path),
            "<jump adr=\"0x00000030\">\n"
            "<jump adr=\"0x00000053\">\n"
            "<medit><block name=\"0x1A\"></medit>\n"
            "<medit><block name=\"0x0000002B\"></medit>\n");
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{121, 127}));
  EXPECT_EQ(ui.boxes[0].text, Question121("0x1A\">\n<ju"));  // ten characters from the target
  EXPECT_EQ(ui.boxes[0].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
  EXPECT_EQ(ui.boxes[1].text, Success(2));
}

TEST_F(ResolverTest, NoLeavesEachHexadecimalTargetAndAsksAgain) {
  ASSERT_TRUE(
      Resolve("<jump adr=\"0x00000010\">\n"
              "<jump adr=\"loop\">\n"
              "<jump adr=\"0x00000020\">\n"
              "<jump adr=\"0X1A\">\n"  // upper-case X: a name, never asked about
              "<medit><block name=\"loop\"></medit>\n"
              "<medit><block name=\"0X1A\"></medit>\n",
              {Answer::No, Answer::No}));
  // 4 jump lines of 24 bytes: blocks at 96 = 0x60 and 96 + 35 = 131 = 0x83.
  EXPECT_EQ(ReadText(zm4Path),
            "<jump adr=\"0x00000010\">\n"
            "<jump adr=\"0x00000060\">\n"
            "<jump adr=\"0x00000020\">\n"
            "<jump adr=\"0x00000083\">\n"
            "<medit><block name=\"loop\"></medit>\n"
            "<medit><block name=\"0X1A\"></medit>\n");
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{121, 121, 127}));
  EXPECT_EQ(ui.boxes[0].text, Question121("0x00000010"));
  EXPECT_EQ(ui.boxes[1].text, Question121("0x00000020"));
  EXPECT_EQ(ui.boxes[2].text, Success(2));
}

}  // namespace
}  // namespace zab::test
