// 103, 104 and 108 on the command line: the numbered block as the window shows it, then a line
// with the file and the system's reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

TEST(FileReasonLine, FollowsTheBlockOf103And104And108) {
  TempDir dir;
  WriteFile(dir.File("ZabCompiler.ini"), "");
  WriteBytes(dir.File("IN.BIN"), Bytes{0x83});
  WriteFile(dir.File("MAIN.ZM4"), "");
  std::filesystem::create_directories(dir.File("FOLDER.ZM4"));
  const std::string k103 = "プロクラムフォルダーの設定を確認してください。\n";
  const std::string k104 = "[104] バイナリープログラムの読み込みに失敗しました\n";
  const std::string k108 = "[108] バイナリープログラムの書き込みに失敗しました\n";
  const std::string noFile = ": No such file or directory\n";
  const std::string folder = ": Is a directory\n";
  const struct {
    std::string arguments;
    std::string block;  // the end of the block
    std::string line;   // the line right after it
  } cases[] = {
      {"compile " + dir.File("NONE.ZM4") + " -o " + dir.File("OUT.BIN"), k103,
       dir.File("NONE.ZM4") + noFile},
      {"compile " + dir.File("FOLDER.ZM4") + " -o " + dir.File("OUT.BIN"), k103,
       dir.File("FOLDER.ZM4") + folder},
      {"write " + dir.File("NONE.BIN") + " " + dir.File("OUT.BIN"), k104,
       dir.File("NONE.BIN") + noFile},
      // The start-up image the dispatch lookup reads.
      {"write " + dir.File("IN.BIN") + " " + dir.File("no/STARTUP.BIN") + " --word 3", k104,
       dir.File("no/STARTUP.BIN") + noFile},
      {"compile " + dir.File("MAIN.ZM4") + " -o " + dir.File("no/OUT.BIN"), k108,
       dir.File("no/OUT.BIN") + noFile},
      {"write " + dir.File("IN.BIN") + " " + dir.File("no/STARTUP.BIN") + " --base 262144", k108,
       dir.File("no/STARTUP.BIN") + noFile},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(RunCommand(std::string(ZABC_PATH) + " " + c.arguments + " --settings " +
                             ShellQuote(dir.File("ZabCompiler.ini")),
                         nullptr, &err),
              1)
        << c.arguments;
    EXPECT_NE(err.find(c.block + c.line), std::string::npos) << c.arguments << "\n" << err;
  }
  EXPECT_FALSE(Exists(dir.File("OUT.BIN")));
}

}  // namespace
}  // namespace zab
