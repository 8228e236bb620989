#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

TEST(CodePage, ConvertsShiftJisToUtf8ForDisplay) {
  EXPECT_EQ(Cp932ToUtf8("\x83\x8B\x81\x5B\x83\x76"), "ループ");
  EXPECT_EQ(Cp932ToUtf8("loop"), "loop");
  EXPECT_EQ(Utf8ToCp932("表"), "\x95\x5C");
  // A cut-off double-byte character does not lose the rest.
  EXPECT_EQ(Cp932ToUtf8("a\x83"), "a\xEF\xBF\xBD");
}

// Both directions give the same bytes on every system: a table of the characters the robot's
// programs use (symbols whose mapping differs between converters, the NEC and IBM rows,
// half-width katakana) and of the bytes that do not convert.
TEST(CodePage, EveryTableCharacterConvertsToTheSameBytesBothWays) {
  const struct {
    const char* cp932;
    const char* utf8;
  } characters[] = {
      {"\x5C", "\\"},
      {"\x7E", "~"},
      {"\x81\x5F", "＼"},
      {"\x81\x60", "～"},
      {"\x81\x61", "∥"},
      {"\x81\x7C", "－"},
      {"\x81\x91", "￠"},
      {"\x81\x92", "￡"},
      {"\x81\xCA", "￢"},
      {"\x87\x40", "①"},
      {"\x87\x54", "Ⅰ"},
      {"\xFA\x5C", "纊"},
      {"\xFA\x40", "ⅰ"},
      {"\xB1\xDD", "ｱﾝ"},
      {"\x95\x5C", "表"},
      {"\x83\x94", "ヴ"},
      {"\x82\xA0\x88\x9F", "あ亜"},
  };
  for (const auto& c : characters) {
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }

  // The NEC-selected row reads as the same characters; written back they take the IBM form.
  EXPECT_EQ(Cp932ToUtf8("\xED\x40"), "纊");

  const std::pair<std::string, std::string> notCp932[] = {
      {"a\x83", "a\xEF\xBF\xBD"},  // a lead byte cut off at the end
      {"\x81\x20"
       "b",
       "\xEF\xBF\xBD b"},  // a lead byte without a second byte
  };
  for (const auto& [bytes, text] : notCp932) EXPECT_EQ(Cp932ToUtf8(bytes), text);

  // Each character without a code-page-932 form, and each stray byte, becomes one "?".
  const std::pair<std::string, std::string> notUtf8[] = {
      {"caf\xC3\xA9", "caf?"},      // é
      {"\xF0\x9F\x98\x80!", "?!"},  // an emoji outside the basic plane
      {"a\xFF"
       "b",
       "a?b"},               // not UTF-8 at all
      {"a\xE3\x83", "a??"},  // a character cut off at the end
  };
  for (const auto& [text, bytes] : notUtf8) EXPECT_EQ(Utf8ToCp932(text), bytes);
}

TEST(CodePage, LastSeparatorSkipsSecondBytesOfDoubleByteCharacters) {
  // 表 is 0x95 0x5C: its second byte is not a backslash.
  const std::string path = "C:\\dir\\\x95\x5C";
  EXPECT_EQ(FindLastCharacter(path, '\\'), 6u);
  EXPECT_EQ(FindLastCharacter("abc", '\\'), std::string::npos);
}

TEST(Paths, SourceNamesWrittenOnAnotherDesktopAreFound) {
  test::TempDir dir;
  test::WriteFile(dir.File("Sub.zm4"), "x");
  test::WriteFile(dir.File("ループ.ZM4"), "y");
#ifdef _WIN32
  // The file system itself matches names without regard to letter case: the name is kept.
  const std::string otherCase = "SUB.ZM4";
  const std::string otherCaseJapanese = "ループ.zm4";
#else
  const std::string otherCase = "Sub.zm4";
  const std::string otherCaseJapanese = "ループ.ZM4";
#endif
  EXPECT_EQ(ResolveSourceName(dir.path(), "Sub.zm4"), dir.File("Sub.zm4"));
  EXPECT_EQ(ResolveSourceName(dir.path(), "SUB.ZM4"), dir.File(otherCase));
  EXPECT_EQ(ResolveSourceName(dir.path(), "\x83\x8B\x81\x5B\x83\x76.ZM4"), dir.File("ループ.ZM4"));
  EXPECT_EQ(ResolveSourceName(dir.path(), "\x83\x8B\x81\x5B\x83\x76.zm4"),
            dir.File(otherCaseJapanese));
  EXPECT_EQ(ResolveSourceName(dir.path(), "none.ZM4"), dir.File("none.ZM4"));
  // Either way, what comes back opens the file meant.
  EXPECT_EQ(test::ReadText(ResolveSourceName(dir.path(), "SUB.ZM4")), "x");
  EXPECT_EQ(test::ReadText(ResolveSourceName(dir.path(), "\x83\x8B\x81\x5B\x83\x76.zm4")), "y");
}

}  // namespace
}  // namespace zab
