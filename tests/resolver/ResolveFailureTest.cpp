// Text sources that cannot be converted: the messages, in order, and no ZM4 file.
#include <string>
#include <vector>

#include "ResolverTestSupport.h"

namespace zab::test {
namespace {

// Only the number, text and icon of each shown message are compared; buttons are not.
struct Box {
  int number;
  std::string text;
  Icon icon;
};

// Message 126, expected both when the source has no jump and when every jump's target was left
// hexadecimal.
const std::string kNoJump =
    "ジャンプアドレスが見つかりませんでした。\nジャンプ命令がないテキストファイルは拡張子をZM4にし"
    "て"
    "読み込めます。";
// Message 125, the last message of every other failing case, following the specific message when
// there is one.
const std::string kWrong =
    "テキストプログラムが間違っています。\nジャンプ先とブロック名が合っているか確認してください";
const std::string kLimit = "アドレス調整の数が限界を越えています";

// Messages 124 and 123 bracket the name; in the Japanese cases the source holds code-page-932
// bytes while the expected name is this file's literal, so the name is converted for the message,
// not copied.
std::string NotFound(const std::string& name) {
  return "ブロック名[" + name + "]が見つかりませんでした";
}
std::string Twice(const std::string& name) {
  return "ジャンプ先のブロック名[" + name + "]が複数定義されています";
}

// count jump lines of 15 bytes each, all naming a, followed by the one block a; Jumps(1025) is one
// more than the 1024 that still convert.
std::string Jumps(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<jump adr=\"a\">\n";
  return text + "<medit><block name=\"a\"></medit>";
}

// label names the case in listings and test names; answers go to the 121 questions in order; boxes
// are the messages expected, in order.
struct FailureCase {
  const char* label;
  std::string source;
  std::vector<Answer> answers;
  std::vector<Box> boxes;
};

// Test listings name a case by its label rather than by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

// Runs each FailureCase on ResolverTest's temporary folder, scripted interface and Resolve, which
// also expects every given answer to have been used.
class ResolveFailureTest : public ResolverTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ResolveFailureTest, ShowsItsMessagesInOrderAndWritesNothing) {
  const FailureCase& c = GetParam();
  EXPECT_FALSE(Resolve(c.source, c.answers));

  // The count is asserted before the loop so it never reads past the shown boxes; on a mismatch
  // the shown numbers are printed.
  ASSERT_EQ(ui.boxes.size(), c.boxes.size()) << ::testing::PrintToString(ui.Numbers());
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ui.boxes[i].number, c.boxes[i].number);
    EXPECT_EQ(ui.boxes[i].text, c.boxes[i].text);
    EXPECT_EQ(ui.boxes[i].icon, c.boxes[i].icon);
  }
  EXPECT_FALSE(Exists(zm4Path));
  EXPECT_EQ(ReadText(textPath), c.source);
}

const std::string kJapanese = "\x95\xE0\x82\xAD\x83\x5C";  // 歩くソ in code page 932

// Question 121 shows ten characters from the target, fewer where the text ends, as "0x1" shows;
// Cancel stops at once with 125 so the named jump after it is never reached, and answering No to
// every hexadecimal target leaves no jump to rewrite, hence 126.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveFailureTest,
    ::testing::Values(
        FailureCase{
            "NoJump", "<medit><block name=\"a\"></medit>", {}, {{126, kNoJump, Icon::Warning}}},
        FailureCase{"EveryHexadecimalTargetAnsweredNo",
                    "<jump adr=\"0x10\">\n<jump adr=\"0x1",  // the second is cut off by the end
                    {Answer::No, Answer::No},
                    {{121, Question121("0x10\">\n<ju"), Icon::Warning},
                     {121, Question121("0x1"), Icon::Warning},
                     {126, kNoJump, Icon::Warning}}},
        FailureCase{"HexadecimalTargetCancelled",
                    "<jump adr=\"0x10\"><jump adr=\"a\"><medit><block name=\"a\"></medit>",
                    {Answer::Cancel},
                    {{121, Question121("0x10\"><jum"), Icon::Warning}, {125, kWrong, Icon::Error}}},
        FailureCase{"TargetWithoutClosingQuote",
                    "<medit><block name=\"a\"></medit><jump adr=\"a>",
                    {},
                    {{125, kWrong, Icon::Error}}},
        FailureCase{"JumpTagAtTheEnd",
                    "<medit><block name=\"a\"></medit><jump adr=",
                    {},
                    {{125, kWrong, Icon::Error}}},
        FailureCase{"NameNotFound",
                    "<jump adr=\"loop\"><medit><block name=\"loop2\"></medit>",
                    {},
                    {{124, NotFound("loop"), Icon::Error}, {125, kWrong, Icon::Error}}},
        FailureCase{"UsedNameDefinedTwice",
                    "<jump adr=\"" + kJapanese + "\">\n<medit><block name=\"" + kJapanese +
                        "\"></medit>\n<medit><block name=\"" + kJapanese + "\"></medit>\n",
                    {},
                    {{123, Twice("歩くソ"), Icon::Error}, {125, kWrong, Icon::Error}}},
        FailureCase{"JapaneseNameNotFound",
                    "<jump adr=\"" + kJapanese + "\">\n",
                    {},
                    {{124, NotFound("歩くソ"), Icon::Error}, {125, kWrong, Icon::Error}}},
        // A block tag 17 characters after its "<medit>" belongs to no block: before the wanted
        // block it reads as "not found", after it as the program being wrong.
        FailureCase{"MisplacedBlockBeforeTheTarget",
                    "<jump adr=\"a\"><medit>\r\n  //abcd<block name=\"x\"></medit>"
                    "<medit><block name=\"a\"></medit>",
                    {},
                    {{124, NotFound("a"), Icon::Error}, {125, kWrong, Icon::Error}}},
        FailureCase{"MisplacedBlockAfterTheTarget",
                    "<jump adr=\"a\"><medit><block name=\"a\"></medit>\n"
                    "<medit>\r\n  //abcd<block name=\"x\"></medit>",
                    {},
                    {{125, kWrong, Icon::Error}}},
        FailureCase{"BlockTagWithoutAnyMedit",
                    "<jump adr=\"a\"><block name=\"a\">",
                    {},
                    {{124, NotFound("a"), Icon::Error}, {125, kWrong, Icon::Error}}},
        // A "<jump adr=" inside a name is part of the name, not a jump of its own.
        FailureCase{"JumpTagInsideAName",
                    "<jump adr=\"<jump adr=xname\">\n<medit><block name=\"b\"></medit>",
                    {},
                    {{124, NotFound("<jump adr=xname"), Icon::Error}, {125, kWrong, Icon::Error}}},
        FailureCase{"OneNamedJumpTooMany",
                    Jumps(1025),
                    {},
                    {{122, kLimit, Icon::Warning}, {125, kWrong, Icon::Error}}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      // The label becomes the test's name, so labels must be unique and made of letters, digits
      // and underscores only.
      return std::string(info.param.label);
    });

// A missing file, an empty file and a folder given as the source each show 120 alone and make no
// ZM4 file.
TEST_F(ResolverTest, UnreadableOrEmptyTextShows120) {
  const Box expected{120, "テキストファイルの読み込みに失敗しました", Icon::Warning};
  for (const std::string& path : {dir.File("missing.TXT"), dir.File("empty.TXT"), dir.path()}) {
    SCOPED_TRACE(path);
    // The empty file is written only on its own round, so the missing file's round before it still
    // finds nothing.
    if (path == dir.File("empty.TXT")) WriteFile(path, "");
    ui.boxes.clear();
    context.ui = &ui;
    EXPECT_FALSE(ShowIfFailed(*context.ui, ResolveBlockNames(context, path)));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].number, expected.number);
    EXPECT_EQ(ui.boxes[0].text, expected.text);
    EXPECT_EQ(ui.boxes[0].icon, expected.icon);
  }
  EXPECT_FALSE(Exists(dir.File("missing.ZM4")));
  EXPECT_FALSE(Exists(dir.File("empty.ZM4")));
}

}  // namespace
}  // namespace zab::test

namespace zab::test {
namespace {

// The same failures as values: every message that is about a jump points into the text source,
// at the name, the limit included, so that an editor can show the place.
TEST_F(ResolverTest, FailuresPointAtTheNameInTheTextSource) {
  // offset is where in the text source every failure of a case points: 1 + 11 = 12 past the
  // leading newline and the 11 bytes of <jump adr= with its quote, 2 * 31 + 11 = 73 after two
  // 31-byte blocks, 31 + 11 = 42 after one, and 1024 * 15 + 11 at the 1025th jump's name.
  const struct {
    const char* label;
    std::string source;
    std::vector<int> numbers;
    int64_t offset;
  } cases[] = {
      {"name not found",
       "\n<jump adr=\"loop\"><medit><block name=\"loop2\"></medit>",
       {124, 125},
       12},
      {"name defined twice",
       "<medit><block name=\"a\"></medit><medit><block name=\"a\"></medit>"
       "<jump adr=\"a\">",
       {123, 125},
       73},
      {"name without its quote", "<medit><block name=\"a\"></medit><jump adr=\"a>", {125}, 42},
      {"one named jump too many", Jumps(1025), {122, 125}, 1024 * 15 + 11},  // at its name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(textPath, c.source);
    // ResolveText returns its failures as values and shows nothing itself, which the empty boxes
    // check below confirms.
    const Resolution r = ResolveText(ui, textPath);
    ASSERT_FALSE(r.status.ok());
    std::vector<int> numbers;
    // Every failure, the closing 125 included, carries the same path and offset.
    for (const Diagnostic& d : r.status.failures()) {
      numbers.push_back(d.Number());
      ASSERT_TRUE(d.where.has_value());
      EXPECT_EQ(d.where->path, textPath);
      EXPECT_EQ(d.where->offset, c.offset);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_TRUE(ui.boxes.empty());  // nothing shown: the command on top does that
  }
}

}  // namespace
}  // namespace zab::test
