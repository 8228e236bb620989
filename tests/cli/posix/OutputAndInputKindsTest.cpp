// What zabc says when its standard output cannot be written, and when a file it reads is no
// regular file (a FIFO, a device).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

const Bytes kProgram = Concat({{0x81}, LE32(0), {0x83}});

TEST(StandardOutput, AnOutputThatCannotBeWrittenIsAFailureWithItsReason) {
  TempDir dir;
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};
  WriteBytes(dir.File("P.BIN"), kProgram);
  WriteFile(dir.File("Ninshiki.csv"), "heading\n32,word,r,k,300,g,n\n");
  WriteFile(dir.File("prog.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"L\">");
  WriteFile(dir.File("M.ZM4"), "<return>");
  const std::string p = ShellQuote(dir.File("P.BIN"));
  const std::string settings = " --settings " + ShellQuote(dir.File("ZabCompiler.ini"));
  const std::string full = " (No space left on device)\n";
  const struct {
    std::string arguments;
    std::string line;  // standard error's last line
  } cases[] = {
      {"dump " + p, "zabc dump: the output could not be printed" + full},
      {"words --words " + ShellQuote(dir.File("Ninshiki.csv")) + settings,
       "zabc words: the output could not be printed" + full},
      {"--version", "zabc: the output could not be printed" + full},
      {"help", "zabc help: the output could not be printed" + full},
      {"write " + p + " " + ShellQuote(dir.File("O.BIN")) + settings + " --dry-run",
       "zabc write: the output could not be printed" + full},
      // Done, but its report is lost: said so, and the exit status says something failed.
      {"resolve " + ShellQuote(dir.File("prog.TXT")) + settings,
       "zabc resolve: the resolve succeeded, but its report could not be printed" + full},
      // A write and a compile tell their success on standard output: lost, it is said so too.
      {"write " + p + " " + ShellQuote(dir.File("W.BIN")) + settings,
       "zabc write: the write succeeded, but its report could not be printed" + full},
      {"compile " + ShellQuote(dir.File("M.ZM4")) + " -o " + ShellQuote(dir.File("C.BIN")) +
           settings,
       "zabc compile: the compile succeeded, but its report could not be printed" + full},
      {"check " + ShellQuote(dir.File("M.ZM4")) + " --json",
       "zabc check: the output could not be printed" + full},
  };
  for (const auto& c : cases) {
    std::string err;
    // The braces keep /dev/full as standard output against the redirections RunCommand adds.
    EXPECT_EQ(RunCommand("{ " + std::string(ZABC_PATH) + " " + c.arguments + " >/dev/full; }",
                         nullptr, &err),
              1)
        << c.arguments << "\n"
        << err;
    const size_t last = err.size() < 2 ? std::string::npos : err.rfind('\n', err.size() - 2);
    EXPECT_EQ(err.substr(last == std::string::npos ? 0 : last + 1), c.line) << c.arguments << "\n"
                                                                            << err;
  }
  EXPECT_FALSE(Exists(dir.File("O.BIN")));
  EXPECT_TRUE(Exists(dir.File("prog.ZM4")));
  EXPECT_EQ(ReadBytes(dir.File("W.BIN")), kProgram);
  EXPECT_EQ(ReadBytes(dir.File("C.BIN")), (Bytes{0x83, 0x83}));  // the return and the file's own
  // Nothing to print is no failure: a quiet write prints nothing.
  EXPECT_EQ(RunCommand("{ " + std::string(ZABC_PATH) + " write " + p + " " +
                       ShellQuote(dir.File("O.BIN")) + settings + " -q >/dev/full; }"),
            0);
  EXPECT_EQ(ReadBytes(dir.File("O.BIN")), kProgram);
}

// On a terminal the reports are coloured, unless NO_COLOR is set or --color=never; script(1)
// gives zabc the terminal, and its output is the bytes zabc wrote to it (line ends as CR LF).
TEST(Colour, OnATerminalUnlessNoColorOrNever) {
  TempDir dir;
  WriteFile(dir.File("BAD.ZM4"), "<wait size=\"2\" adr=\"1\">");
  const std::string plain = "BAD.ZM4:1:1: error: unknown size";
  const std::string colored =
      "\x1b[01m\x1b[KBAD.ZM4:1:1:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kunknown size";
  const struct {
    std::string environment;
    std::string option;
    bool color;
  } cases[] = {
      {"", "", true},
      {"NO_COLOR=1 ", "", false},
      {"NO_COLOR= ", "", true},  // set but empty: no request
      {"NO_COLOR=1 ", " --color=always", true},
      {"", " --color=never", false},
      {"TERM=dumb ", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment + c.option);
    std::string shown;
    EXPECT_EQ(RunCommandIn(dir.path(),
                           "TERM=xterm script -qec " +
                               ShellQuote("env -u NO_COLOR " + c.environment +
                                          ShellQuote(ZABC_PATH) + " check BAD.ZM4" + c.option) +
                               " /dev/null",
                           &shown, nullptr),
              1);
    EXPECT_EQ(shown.find(colored) != std::string::npos, c.color) << shown;
    EXPECT_EQ(shown.find(plain) != std::string::npos, !c.color) << shown;
  }
}

TEST(WordsCommand, WithoutAListItNamesEveryPlaceItLooked) {
  TempDir dir;
  WriteFile(dir.File("ZabCompiler.ini"), "");
  std::string out, err;
  const auto Zabc = [&](const std::string& arguments) {
    return RunCommandIn(dir.path(), ShellQuote(ZABC_PATH) + " " + arguments, &out, &err);
  };
  // A settings file given: the list is looked for beside it, then beside zabc, then in the
  // per-user folder.
  ScopedEnv config{kConfigFolderVariable, dir.File("config")};
  EXPECT_EQ(Zabc("words --settings " + ShellQuote(dir.File("ZabCompiler.ini"))), 1);
  const std::string exeFolder =
      std::string(ZABC_PATH).substr(0, std::string(ZABC_PATH).find_last_of("/\\"));
  const std::string places =
      "zabc words: Ninshiki.csv was looked for in these places, in this "
      "order:\n  " +
      dir.File("Ninshiki.csv") + "\n  " + exeFolder + "/Ninshiki.csv\n  " +
      dir.File("config/ZabCompiler/Ninshiki.csv") + "\nGive another list with --words FILE.\n";
  ASSERT_GE(err.size(), places.size()) << err;
  EXPECT_EQ(err.substr(err.size() - places.size()), places);
  EXPECT_EQ(err.rfind("zabc words: cannot read the word list: " + dir.File("Ninshiki.csv"), 0), 0u)
      << err;
  // A list named with --words is the only place.
  EXPECT_EQ(Zabc("words --words none.csv --settings ZabCompiler.ini"), 1);
  EXPECT_EQ(err.find("looked for"), std::string::npos) << err;
}

TEST(InputKinds, AFifoOrADeviceIsNotARegularFileNotAFolder) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.BIN").c_str(), 0600), 0);
  for (const std::string& input : {dir.File("fifo.BIN"), std::string("/dev/null")}) {
    std::string err;
    EXPECT_EQ(RunCommand(std::string(ZABC_PATH) + " dump " + ShellQuote(input), nullptr, &err), 1);
    EXPECT_EQ(err, "[104] バイナリープログラムの読み込みに失敗しました\n" + input +
                       ": Not a regular file\n");
    EXPECT_EQ(RunCommand(std::string(ZABC_PATH) + " write " + ShellQuote(input) + " " +
                             ShellQuote(dir.File("O.BIN")) + " --settings " +
                             ShellQuote(dir.File("S.ini")),
                         nullptr, &err),
              1);
    EXPECT_NE(err.find(input + ": Not a regular file\n"), std::string::npos) << err;
  }
  // As a destination it is refused too, rather than replaced by a regular file.
  WriteBytes(dir.File("P.BIN"), kProgram);
  std::string err;
  EXPECT_EQ(RunCommand(std::string(ZABC_PATH) + " write " + ShellQuote(dir.File("P.BIN")) + " " +
                           ShellQuote(dir.File("fifo.BIN")) + " --settings " +
                           ShellQuote(dir.File("S.ini")),
                       nullptr, &err),
            1);
  EXPECT_NE(err.find("[141] "), std::string::npos) << err;
  EXPECT_NE(err.find(dir.File("fifo.BIN") + " (Not a regular file)\n"), std::string::npos) << err;
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("fifo.BIN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zab
