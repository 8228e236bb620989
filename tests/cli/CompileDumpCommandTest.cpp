// zabc compile and zabc dump end to end: exit status, boxes on stdout and stderr, bytes of the
// output file.
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;
using test::ShellQuote;

struct ZabcCompile : ::testing::Test {
  test::TempDir dir;
  test::ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};  // STARTUP.BIN backups
  std::string out;
  std::string err;
  // An empty settings file: the defaults, and no warning about a missing one.
  ZabcCompile() { test::WriteFile(dir.File("ZabCompiler.ini"), ""); }

  int Run(const std::string& arguments) {
    return test::RunCommand(std::string(ZABC_PATH) + " " + arguments + " --settings " +
                                ShellQuote(dir.File("ZabCompiler.ini")),
                            &out, &err);
  }
  std::string Compile(const std::string& extra = "") {
    return "compile " + ShellQuote(dir.File("MAIN.ZM4")) + " -o " +
           ShellQuote(dir.File("OUT.BIN")) + " " + extra;
  }
};

TEST_F(ZabcCompile, DefaultsConvertLedAndCompileCalledFilesFromTheMainProgramsFolder) {
  test::WriteFile(dir.File("MAIN.ZM4"),
                  "<mem_w size=\"2\" adr=\"0xA80\">0x0001</mem_w>\n<call filename=\"sub.zm4\">\n");
  test::WriteFile(dir.File("SUB.ZM4"), "<play filename=\"S\">");
  ASSERT_EQ(Run(Compile()), 0) << err;
  // The called file was found only under another letter case: said, and which file was taken
  // (where the system's names ignore case, it was found as written: nothing to say).
  const std::string caseWarning =
      test::kFileNamesIgnoreCase
          ? ""
          : dir.File("MAIN.ZM4") + ":2:1: warning: \"sub.zm4\" was not found as written; \"" +
                dir.File("SUB.ZM4") + "\" was taken\n<call filename=\"sub.zm4\">\n^\n";
  // The successes on standard output; standard error holds the warning alone.
  EXPECT_EQ(
      out,
      "[109] バイナリプログラムの変更に成功しました。\nバイナリファイルに書き出してください。\n"
      "[105] バイナリープログラムの書き込みに成功しました\n");
  EXPECT_EQ(err, caseWarning);
  EXPECT_EQ(test::ReadBytes(dir.File("OUT.BIN")),
            Concat({{0x90, 0x70, 0x0A, 0x00, 0x00, 0x02, 0x01, 0x00},
                    {0x82},
                    LE32(14),
                    {0x83},
                    {0x90, 0x00, 0x04, 0x00, 0x00, 0x02, 'S', 0x00},
                    {0x90, 0xE0, 0x01, 0x00, 0x00, 0x01, 0x01, 0x83}}));
}

TEST_F(ZabcCompile, OptionsReachTheCompileAsTheWindowsControlsWould) {
  test::WriteFile(dir.File("MAIN.ZM4"), "<mem_w size=\"2\" adr=\"0xA80\">0x0001</mem_w>");
  ASSERT_EQ(Run(Compile("--led 0 --start-wait-check 1 --start-wait-time 300 --call-wait 1")), 0)
      << err;
  EXPECT_EQ(test::ReadBytes(dir.File("OUT.BIN")),
            (Bytes{0x88, 0xFF, 0x88, 0x01, 0x90, 0x80, 0x0A, 0x00, 0x00, 0x02, 0x01, 0x00, 0x83}));
}

TEST_F(ZabcCompile, FailedCompileShows110AndWritesNothing) {
  test::WriteFile(dir.File("MAIN.ZM4"), "\n\n<mem_r size=\"1\" adr=\"1\">");
  test::WriteFile(dir.File("OUT.BIN"), "old");
  EXPECT_EQ(Run(Compile()), 1);
  // The numbered block as it always was, then the line an editor jumps to, at the failing tag.
  EXPECT_EQ(
      err,
      "[110] バイナリプログラムの変更に失敗しました。\n以下のプログラムでエラーになりました。\n" +
          dir.File("MAIN.ZM4") + "\nバイトアドレス:0x00000002(4行)\n" + dir.File("MAIN.ZM4") +
          ":3:1: error: <mem_r> belongs inside <calc>...</calc>\n"
          "<mem_r size=\"1\" adr=\"1\">\n"
          "^\n");
  EXPECT_EQ(test::ReadText(dir.File("OUT.BIN")), "old");
}

TEST_F(ZabcCompile, MissingCalledFileAsksAndTakesTheGivenAnswer) {
  test::WriteFile(dir.File("MAIN.ZM4"), "<call filename=\"B.ZM4\">");
  test::WriteFile(dir.File("B.ZM4"), "<return>");
  const std::string elsewhere = "--program-dir " + ShellQuote(dir.File("nowhere"));
  EXPECT_EQ(Run(Compile(elsewhere)), 1);
  EXPECT_NE(err.find("[117] "), std::string::npos);
  EXPECT_NE(err.find("[103] "), std::string::npos);
  EXPECT_FALSE(test::Exists(dir.File("OUT.BIN")));

  ASSERT_EQ(Run(Compile(elsewhere + " --answer 117=yes")), 0) << err;
  EXPECT_EQ(test::ReadBytes(dir.File("OUT.BIN")), Concat({{0x82}, LE32(6), {0x83}, {0x83, 0x83}}));
  EXPECT_NE(test::ReadText(dir.File("ZabCompiler.ini")).find("DIRECTORY=" + dir.path()),
            std::string::npos);
}

TEST_F(ZabcCompile, TextSourceIsResolvedThenCompiledAsTheWindowsLoadWould) {
  test::WriteFile(dir.File("MAIN.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"L\">");
  const std::string compile =
      "compile " + ShellQuote(dir.File("MAIN.TXT")) + " -o " + ShellQuote(dir.File("OUT.BIN"));
  EXPECT_EQ(Run(compile), 1);  // question 119 unanswered: No
  EXPECT_EQ(err.rfind("[119] ", 0), 0u) << err;
  EXPECT_FALSE(test::Exists(dir.File("MAIN.ZM4")));

  ASSERT_EQ(Run(compile + " --answer 119=yes"), 0) << err;
  EXPECT_EQ(test::ReadText(dir.File("MAIN.ZM4")),
            "<medit><block name=\"L\"></medit><jump adr=\"0000000000\">");
  EXPECT_EQ(test::ReadBytes(dir.File("OUT.BIN")), Concat({{0x81}, LE32(0), {0x83}}));
  // The question on standard error, the successes on standard output.
  EXPECT_EQ(err.rfind("[119] ", 0), 0u) << err;
  for (const char* box : {"[127] ", "[109] ", "[105] "}) {
    EXPECT_NE(out.find(box), std::string::npos) << box;
    EXPECT_EQ(err.find(box), std::string::npos) << box;
  }
}

TEST_F(ZabcCompile, StartupImageIsPatchedForTheGivenWord) {
  // Dispatch for word 300 at 0x28000: the conditional jump goes to T = 0x29000, whose call at
  // T + 10 (operand D = 0x2900B) reaches an area at R = 0x2A000 whose header offers 4 bytes.
  std::vector<uint8_t> startup(0x2B000, 0);
  const auto put = [&](size_t pos, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), startup.begin() + static_cast<long>(pos));
  };
  put(0x28000 - 8, Concat({{0xC4}, LE32(300), {0xD1, 0xD9, 0xE0}, LE32(0x29000)}));
  put(0x29000 + 10, Concat({{0x82}, LE32(0x2A000)}));
  put(0x2A000, Concat({{0x81}, LE32(0x2A009), LE32(4)}));
  test::WriteBytes(dir.File("STARTUP.BIN"), startup);
  test::WriteFile(dir.File("MAIN.ZM4"), "<jump adr=\"0\">");

  ASSERT_EQ(Run("compile " + ShellQuote(dir.File("MAIN.ZM4")) + " -o " +
                ShellQuote(dir.File("STARTUP.BIN")) + " --word 300 --answer 129=ok"),
            0)
      << err;
  // The 6-byte program does not fit the 4 bytes: appended at L = 0x2B000 behind a header with
  // 6 + 256 bytes of room, its jump relocated to L + 9, the dispatch call pointed at L.
  Bytes expected = startup;
  std::copy_n(LE32(0x2B000).begin(), 4, expected.begin() + 0x2900B);
  expected = Concat(
      {expected, {0x81}, LE32(0x2B009), LE32(262), {0x81}, LE32(0x2B009), {0x83}, Bytes(256, 0)});
  EXPECT_EQ(test::ReadBytes(dir.File("STARTUP.BIN")), expected);
  EXPECT_NE(err.find("[129] プログラム[6バイト]は元のプログラム領域[4バイト]に"), std::string::npos)
      << err;
  // The word given on the command line was for this run only.
  EXPECT_EQ(test::ReadText(dir.File("ZabCompiler.ini")).find("BINARY_DISPATCH"), std::string::npos);
}

TEST_F(ZabcCompile, UsageErrorsExitWith2) {
  test::WriteFile(dir.File("MAIN.ZM4"), "");
  EXPECT_EQ(Run("compile " + ShellQuote(dir.File("MAIN.ZM4"))), 2);  // no -o
  EXPECT_EQ(Run(Compile("--led 2")), 2);
  EXPECT_EQ(Run(Compile("--answer 117=maybe")), 2);
  EXPECT_FALSE(test::Exists(dir.File("OUT.BIN")));
}

TEST_F(ZabcCompile, UnreadableInputOrOutputExitWith1) {
  EXPECT_EQ(Run(Compile()), 1);  // no MAIN.ZM4
  EXPECT_EQ(err.rfind("[103] ", 0), 0u);
  test::WriteFile(dir.File("MAIN.ZM4"), "");
  EXPECT_EQ(Run("compile " + ShellQuote(dir.File("MAIN.ZM4")) + " -o " +
                ShellQuote(dir.File("no/such/folder/OUT.BIN"))),
            1);
  EXPECT_NE(err.find("[108] "), std::string::npos);
}

TEST_F(ZabcCompile, DumpListsTheCompiledProgram) {
  test::WriteFile(dir.File("MAIN.ZM4"), "<fread filename=\"A.DAT\" adr=\"0x800\"><jump adr=\"0\">");
  ASSERT_EQ(Run(Compile()), 0) << err;
  ASSERT_EQ(test::RunCommand(std::string(ZABC_PATH) + " dump " + ShellQuote(dir.File("OUT.BIN")),
                             &out, &err),
            0);
  EXPECT_EQ(out,
            "00000000  90 00 06 00 00 06  OP_MEM_WRITE 0x600 n=6 41 2E 44 41 54 00 \"A.DAT\"\n"
            "0000000C  90 D8 01 00 00 04  OP_MEM_WRITE 0x1D8 n=4 00 08 00 00\n"
            "00000016  90 D0 01 00 00 01  OP_MEM_WRITE 0x1D0 n=1 01\n"
            "0000001D  81 00 00 00 00     OP_JUMP 0x0\n"
            "00000022  83                 OP_RETURN\n");
  EXPECT_EQ(test::RunCommand(std::string(ZABC_PATH) + " dump " + ShellQuote(dir.File("NONE.BIN")),
                             &out, &err),
            1);
  EXPECT_EQ(err, "[104] バイナリープログラムの読み込みに失敗しました\n" + dir.File("NONE.BIN") +
                     ": No such file or directory\n");
}

TEST_F(ZabcCompile, TheReadmeExampleCompilesAsShown) {
  ASSERT_EQ(Run("compile " + ShellQuote(std::string(ZAB_EXAMPLES_DIR) + "/wave.ZM4") + " -o " +
                ShellQuote(dir.File("WAVE.BIN"))),
            0)
      << err;
  ASSERT_EQ(test::RunCommand(std::string(ZABC_PATH) + " dump " + ShellQuote(dir.File("WAVE.BIN")),
                             &out, &err),
            0);
  EXPECT_EQ(out,
            "00000000  90 70 0A 00 00 02  OP_MEM_WRITE 0xA70 n=2 01 00\n"
            "00000008  90 00 04 00 00 0A  OP_MEM_WRITE 0x400 n=10 48 45 4C 4C 4F 2E 57 41 56 00 "
            "\"HELLO.WAV\"\n"
            "00000018  90 E0 01 00 00 01  OP_MEM_WRITE 0x1E0 n=1 01\n"
            "0000001F  89 2C 01           OP_WAIT16 300\n"
            "00000022  82 39 00 00 00     OP_CALL 0x39\n"
            "00000027  C8 83 0F 00 00     OP_LOAD1 0xF83\n"
            "0000002C  C4 02 00 00 00     OP_CONST 2\n"
            "00000031  D9                 OP_EQ\n"
            "00000032  E0 00 00 00 00     OP_JUMP_IF 0x0\n"
            "00000037  83                 OP_RETURN\n"
            "00000038  83                 OP_RETURN\n"
            "00000039  90 00 01 00 00 06  OP_MEM_WRITE 0x100 n=6 40 00 50 00 60 00\n"
            "00000045  88 14              OP_WAIT8 20\n"
            "00000047  83                 OP_RETURN\n");
}

}  // namespace
}  // namespace zab
