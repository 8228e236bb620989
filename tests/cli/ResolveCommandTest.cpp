// zabc resolve: the ZM4 file, the messages on standard error and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/TestFiles.h"

namespace zab::test {
namespace {

const std::string kZabc = ZABC_PATH;

// One hexadecimal target (named block "0x1A") and one named target; the blocks open at
// 2 * 24 = 48 = 0x30 and 48 + 35 = 83 = 0x53.
const std::string kSource =
    "<jump adr=\"0x1A\">\n"
    "<jump adr=\"loop\">\n"
    "<medit><block name=\"0x1A\"></medit>\n"
    "<medit><block name=\"loop\"></medit>\n";

TEST(ResolveCommand, WritesTheZm4FileAndReportsTheCount) {
  TempDir dir;
  const std::string text = dir.File("walk.TXT");
  WriteFile(text, kSource);
  std::string out, err;
  ASSERT_EQ(RunCommand(kZabc + " resolve " + ShellQuote(text) + " --answer 121=yes", &out, &err), 0)
      << err;
  EXPECT_EQ(ReadText(dir.File("walk.ZM4")),
            "<jump adr=\"0x00000030\">\n"
            "<jump adr=\"0x00000053\">\n"
            "<medit><block name=\"0x1A\"></medit>\n"
            "<medit><block name=\"loop\"></medit>\n");
  // The success on standard output, before the file written; the question on standard error.
  EXPECT_EQ(out,
            "[127] ZM4プログラムの変更に成功しました。\nジャンプアドレスを2ヶ所書き変えました。\n" +
                dir.File("walk.ZM4") + "\n");
  EXPECT_NE(err.find("[121] ジャンプアドレス[0x1A\">\n<ju]"), std::string::npos) << err;
  EXPECT_EQ(err.find("[127]"), std::string::npos) << err;
}

TEST(ResolveCommand, FailureAndUsageExitStatus) {
  TempDir dir;
  const std::string text = dir.File("walk.TXT");
  WriteFile(text, kSource);
  std::string out, err;

  // An unanswered question is cancelled: message 125, nothing written.
  EXPECT_EQ(RunCommand(kZabc + " resolve " + ShellQuote(text), &out, &err), 1);
  EXPECT_NE(err.find("[125] テキストプログラムが間違っています。"), std::string::npos) << err;
  EXPECT_EQ(out, "");
  EXPECT_FALSE(Exists(dir.File("walk.ZM4")));

  EXPECT_EQ(RunCommand(kZabc + " resolve " + ShellQuote(dir.File("none.TXT")), &out, &err), 1);
  EXPECT_NE(err.find("[120] テキストファイルの読み込みに失敗しました"), std::string::npos) << err;

  EXPECT_EQ(RunCommand(kZabc + " resolve", &out, &err), 2);
  EXPECT_EQ(RunCommand(kZabc + " resolve " + ShellQuote(text) + " --answer 121=maybe", &out, &err),
            2);
  EXPECT_FALSE(Exists(dir.File("walk.ZM4")));
}

}  // namespace
}  // namespace zab::test
