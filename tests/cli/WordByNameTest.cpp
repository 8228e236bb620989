// --word by number or by a word of the list, --words for another list, and zabc words.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/ProfileFile.h"
#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// "ハロー" (code page 932) is 300; "walk" is 23; "twice" stands with two numbers; "none" has 0.
constexpr char kList[] =
    "heading\n"
    "32,\x83\x6E\x83\x8D\x81\x5B,r,k,300,g,n\n"
    "32,walk,r,k,23,g,n\n"
    "32,twice,r,k,5,g,n\n"
    "32,twice,r,k,6,g,n\n"
    "32,none,r,k,0,g,n\n";

// Each test, and each case of a loop, builds its own Words, so every run starts from the same
// STARTUP.BIN, empty settings and kList, and out and err hold only the last command's output.
struct Words {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};  // backups of STARTUP.BIN
  std::string settings = dir.File("ZabCompiler.ini");
  std::string startup = dir.File("STARTUP.BIN");
  std::string out, err;
  StartupImageBuilder image{0x32000};
  Words() {
    WriteFile(settings, "");
    // The program is the single byte 0x83, the byte WrittenInto looks for.
    WriteBytes(dir.File("IN.BIN"), Bytes{0x83});
    // Beside the settings file, the first place zabc looks for the list when no --words is given.
    WriteFile(dir.File("Ninshiki.csv"), kList);
    // Words 300 and 23 have areas with room to spare.
    image.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 16);
    // Word 23's area is 0x800 past word 300's, so WrittenInto can tell which word got the program.
    image.Pattern(0x28300, 23, 0x28400).Call(0x28400, 0x31800).Header(0x31800, 16);
    image.WriteTo(startup);
  }
  int Zabc(const std::string& arguments) {
    return RunCommand(
        std::string(ZABC_PATH) + " " + arguments + " --settings " + ShellQuote(settings), &out,
        &err);
  }
  // --answer 128=yes answers question 128 ahead of time, since a question left unanswered without
  // a terminal is taken as cancel.
  int Write(const std::string& word) {
    return Zabc("write " + ShellQuote(dir.File("IN.BIN")) + " " + ShellQuote(startup) +
                " --answer 128=yes --word " + ShellQuote(word));
  }
  // The word whose area got the program (its header's first byte is followed by the program).
  bool WrittenInto(uint32_t area) const { return ReadBytes(startup)[area + 9] == 0x83; }
};

// A number, its list word and a plain word each reach their own area; after each run the settings
// file must still lack BINARY_DISPATCH, so the word is not kept.
TEST(WordByName, NumberOrWordOfTheListForThisRunOnly) {
  const struct {
    std::string word;
    uint32_t area;
  } cases[] = {{"300", 0x31000}, {"ハロー", 0x31000}, {"walk", 0x31800}};
  for (const auto& c : cases) {
    Words w;
    ASSERT_EQ(w.Write(c.word), 0) << c.word << "\n" << w.err;
    EXPECT_TRUE(w.WrittenInto(c.area)) << c.word;
    EXPECT_EQ(ReadProfileString(w.settings, "PROGRAM", "BINARY_DISPATCH", "<absent>"), "<absent>")
        << c.word;
  }
}

// A prefix of a list word and a word that differs only in letter case are both refused, so words
// must match exactly; every refusal exits 2 and leaves STARTUP.BIN as built.
TEST(WordByName, AWordThatNamesNoSingleNumberIsAUsageError) {
  const struct {
    std::string word;
    std::string said;
  } cases[] = {
      {"ハロ",
       "zabc write: --word 'ハロ' is not a word of the list (zabc words lists the words)\n"},
      {"Walk",
       "zabc write: --word 'Walk' is not a word of the list (zabc words lists the words)\n"},
      {"twice",
       "zabc write: --word 'twice' stands in the list with several numbers (5, 6); give "
       "the number (zabc words lists the words)\n"},
      {"none",
       "zabc write: --word 'none' has the number 0 in the list, which cannot be chosen "
       "(zabc words lists the words)\n"},
      // No code-page-932 form at all.
      {"\xF0\x9F\x98\x80",
       "zabc write: --word '\xF0\x9F\x98\x80' cannot be a word of the list "
       "(zabc words lists the words)\n"},
  };
  for (const auto& c : cases) {
    Words w;
    EXPECT_EQ(w.Write(c.word), 2) << c.word;
    EXPECT_EQ(w.err, c.said);
    EXPECT_EQ(ReadBytes(w.startup), w.image.bytes()) << c.word;
  }
}

// "run" exists only in other.csv, so success shows --words replaces Ninshiki.csv; the second run
// shows a missing --words list is an error even though "walk" is in Ninshiki.csv.
TEST(WordByName, WordsOptionNamesAnotherList) {
  Words w;
  WriteFile(w.dir.File("other.csv"), "heading\n32,run,r,k,23,g,n\n");
  ASSERT_EQ(w.Zabc("write " + ShellQuote(w.dir.File("IN.BIN")) + " " + ShellQuote(w.startup) +
                   " --answer 128=yes --word run --words " + ShellQuote(w.dir.File("other.csv"))),
            0)
      << w.err;
  EXPECT_TRUE(w.WrittenInto(0x31800));

  EXPECT_EQ(w.Zabc("write " + ShellQuote(w.dir.File("IN.BIN")) + " " + ShellQuote(w.startup) +
                   " --word walk --words " + ShellQuote(w.dir.File("none.csv"))),
            2);
  EXPECT_EQ(w.err, "zabc write: cannot read the word list: " + w.dir.File("none.csv") +
                       ": No such file or directory\n");
}

// A --words list that cannot be read stops every command that takes one alike, before anything
// is read or written: the same line, the same usage status.
TEST(WordByName, AWordsListThatCannotBeReadFailsAlikeInEveryCommand) {
  const struct {
    std::string list;
    std::string reason;
  } lists[] = {{"none.csv", "No such file or directory"},
               {"", "Is a directory"}};  // "": the folder
  const struct {
    std::string name;
    std::string arguments;  // the command line up to --words
  } commands[] = {
      {"info", "info {startup}"},
      {"write", "write {in} {startup} --answer 128=yes --word 23"},
      {"extract", "extract {startup} --word 23 -o {prog}"},
  };
  // Two lists by three commands makes six runs; the empty list name stands for the temporary
  // folder itself, which is no readable file.
  for (const auto& l : lists) {
    for (const auto& c : commands) {
      Words w;
      std::string arguments = c.arguments;
      // Each placeholder appears at most once, so one find for each is enough.
      for (const auto& [place, file] :
           {std::pair{"{startup}", "STARTUP.BIN"}, std::pair{"{in}", "IN.BIN"},
            std::pair{"{prog}", "P.BIN"}}) {
        const size_t at = arguments.find(place);
        if (at != std::string::npos) {
          arguments.replace(at, std::strlen(place), ShellQuote(w.dir.File(file)));
        }
      }
      const std::string list = l.list.empty() ? w.dir.path() : w.dir.File(l.list);
      EXPECT_EQ(w.Zabc(arguments + " --words " + ShellQuote(list)), 2) << c.name << " " << l.list;
      EXPECT_EQ(w.out, "") << c.name;
      EXPECT_EQ(w.err,
                "zabc " + c.name + ": cannot read the word list: " + list + ": " + l.reason + "\n")
          << c.name;
      EXPECT_EQ(ReadBytes(w.startup), w.image.bytes()) << c.name;
      EXPECT_FALSE(Exists(w.dir.File("P.BIN"))) << c.name;
    }
  }
}

TEST(WordByName, ExtractTakesAWordToo) {
  Words w;
  // 0xD0 0x83 at 0x31809, nine bytes into word 23's area where a written program starts, gives
  // extract something to take.
  w.image.Put(0x31809, {0xD0, 0x83});
  w.image.WriteTo(w.startup);
  const std::string prog = w.dir.File("P.BIN");
  ASSERT_EQ(w.Zabc("extract " + ShellQuote(w.startup) + " --word walk -o " + ShellQuote(prog)), 0)
      << w.err;
  // rfind from position 0 matches only at the start, so the report must begin with the path and
  // word 23.
  EXPECT_EQ(w.out.rfind(prog + ": word 23, ", 0), 0u) << w.out;
  EXPECT_EQ(w.Zabc("extract " + ShellQuote(w.startup) + " --word twice -o " + ShellQuote(prog)), 2);
  // 0 is refused by the 1 to 472 range check, with its own message.
  EXPECT_EQ(w.Zabc("extract " + ShellQuote(w.startup) + " --word 0 -o " + ShellQuote(prog)), 2);
  EXPECT_EQ(w.err, "zabc extract: --word 0 is not a recognition number from 1 to 472\n");
}

// Each list row prints as number, tab, word, in file order; the heading is skipped, and duplicates
// and 0 are kept.
TEST(WordsCommand, ListsNumberAndWordInTheListsOrder) {
  Words w;
  ASSERT_EQ(w.Zabc("words"), 0) << w.err;
  EXPECT_EQ(w.out, "300\tハロー\n23\twalk\n5\ttwice\n6\ttwice\n0\tnone\n");

  WriteFile(w.dir.File("other.csv"), "heading\n32,run,r,k,23,g,n\n");
  ASSERT_EQ(w.Zabc("words --words " + ShellQuote(w.dir.File("other.csv"))), 0) << w.err;
  EXPECT_EQ(w.out, "23\trun\n");

  // words exits 1 for an unreadable list, where write, info and extract give 2.
  EXPECT_EQ(w.Zabc("words --words " + ShellQuote(w.dir.path())), 1);
  EXPECT_EQ(w.err, "zabc words: cannot read the word list: " + w.dir.path() + ": Is a directory\n");
}

}  // namespace
}  // namespace zab
