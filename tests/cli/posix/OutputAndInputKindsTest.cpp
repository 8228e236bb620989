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
  // Nothing to print is no failure: a write says everything on standard error.
  EXPECT_EQ(RunCommand("{ " + std::string(ZABC_PATH) + " write " + p + " " +
                       ShellQuote(dir.File("O.BIN")) + settings + " >/dev/full; }"),
            0);
  EXPECT_EQ(ReadBytes(dir.File("O.BIN")), kProgram);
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
