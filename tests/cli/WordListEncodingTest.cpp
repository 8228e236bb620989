// zabc and the recognition-word list: a list in another encoding is said to be so where it is
// used, and a list that is not needed (a number given) is not looked for.
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// The start of message [215] up to the bracket; each test appends the encoding name and "]" to
// match a whole warning.
const char kWarning[] =
    "[215] 認識語データファイルがコードページ932(シフトJIS)のテキストではありません[";

// Unlike Words, this fixture writes no word list: each test writes Ninshiki.csv or another list
// itself, or none at all.
struct WordList {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};  // backups of STARTUP.BIN
  std::string settings = dir.File("ZabCompiler.ini");
  std::string startup = dir.File("STARTUP.BIN");
  std::string out, err;
  StartupImageBuilder image{0x32000};
  WordList() {
    WriteFile(settings, "");
    WriteBytes(dir.File("IN.BIN"), Bytes{0x83});
    // Word 23 has an area with room to spare.
    image.Pattern(0x28300, 23, 0x28400).Call(0x28400, 0x31800).Header(0x31800, 16);
    image.WriteTo(startup);
  }
  int Zabc(const std::string& arguments) {
    return RunCommand(
        std::string(ZABC_PATH) + " " + arguments + " --settings " + ShellQuote(settings), &out,
        &err);
  }
};

// The list is still read and words exits 0 in every case, but only the first case gives no warning
// and shows its word. The UTF-16 contents are built with an explicit length of 8 because they hold
// NUL bytes.
TEST(WordListEncoding, ZabcWordsSaysWhenTheListIsNotCodePage932Text) {
  // The rows end in CR LF, unlike kList in the other tests.
  const std::string line = ",r,k,23,g,n\r\n";
  const struct {
    std::string contents;
    std::string text;  // empty: nothing said
  } cases[] = {
      {"heading\r\n32,\x82\xA0" + line, ""},
      {"heading\r\n32,\xE3\x81\x82" + line, "UTF-8"},
      {"\xEF\xBB\xBFheading\r\n32,\xE3\x81\x82" + line, "UTF-8 (BOM)"},
      {std::string("\xFF\xFEh\0e\0\n\0", 8) + "3\0"
                                              "2\0,\0w\0",
       "UTF-16"},
  };
  for (const auto& c : cases) {
    WordList w;
    WriteFile(w.dir.File("Ninshiki.csv"), c.contents);
    ASSERT_EQ(w.Zabc("words"), 0) << w.err;
    if (c.text.empty()) {
      EXPECT_EQ(w.err, "");
      EXPECT_EQ(w.out, "23\tあ\n");
      continue;
    }
    // The full warning: the encoding name, two lines of advice, then the list's path.
    EXPECT_EQ(w.err,
              kWarning + c.text +
                  "]。\n認識語は正しく表示されません。コードページ932で保存し直してください。\n" +
                  w.dir.File("Ninshiki.csv") + "\n");
  }
}

// The warning also comes when write looks a --word up in a --words list, and it names that list's
// path.
TEST(WordListEncoding, AWordLookedUpInAForeignListIsWarnedAbout) {
  WordList w;
  WriteFile(w.dir.File("other.csv"), "\xEF\xBB\xBFheading\r\n32,walk,r,k,23,g,n\r\n");
  ASSERT_EQ(w.Zabc("write " + ShellQuote(w.dir.File("IN.BIN")) + " " + ShellQuote(w.startup) +
                   " --answer 128=yes --word walk --words " + ShellQuote(w.dir.File("other.csv"))),
            0)
      << w.err;
  EXPECT_NE(w.err.find(std::string(kWarning) + "UTF-8 (BOM)]"), std::string::npos) << w.err;
  EXPECT_NE(w.err.find(w.dir.File("other.csv")), std::string::npos) << w.err;
}

// info names words from the default list, so it warns about that list; the row for word 23 is
// still printed.
TEST(WordListEncoding, InfoSaysSoOfTheListItNamesWordsFrom) {
  WordList w;
  WriteFile(w.dir.File("Ninshiki.csv"), "heading\r\n32,\xE3\x81\x82,r,k,23,g,n\r\n");
  ASSERT_EQ(w.Zabc("info " + ShellQuote(w.startup)), 0) << w.err;
  EXPECT_NE(w.err.find(std::string(kWarning) + "UTF-8]"), std::string::npos) << w.err;
  EXPECT_NE(w.out.find("  23  "), std::string::npos) << w.out;
}

TEST(WordListEncoding, ANumberGivenNeedsNoListAndNoneIsReported) {
  // No Ninshiki.csv anywhere: --word 23 and the preset number both write without [107].
  for (const std::string& arguments : {std::string(" --word 23"), std::string("")}) {
    WordList w;
    WriteFile(w.settings, "[PROGRAM]\r\nBINARY_DISPATCH=23\r\n");
    ASSERT_EQ(w.Zabc("write " + ShellQuote(w.dir.File("IN.BIN")) + " " + ShellQuote(w.startup) +
                     " --answer 128=yes" + arguments),
              0)
        << arguments << "\n"
        << w.err;
    EXPECT_EQ(w.err.find("[107]"), std::string::npos) << arguments << "\n" << w.err;
    // Both runs land in word 23's area, at 0x31800 plus the nine bytes before a written program.
    EXPECT_EQ(ReadBytes(w.startup)[0x31800 + 9], 0x83) << arguments;
  }
}

}  // namespace
}  // namespace zab
