/*
 * Checks zabc write in two modes: to a stand-alone file, where the program is moved to
 * START_ADDRESS from the settings or to --base, and into STARTUP.BIN by recognition word, where an
 * unanswered question cancels the write. The WriteCommand fixture puts the program kImage and a
 * one-word list in a temporary folder. Run adds the input, the destination and --settings, and
 * leaves standard output in said and standard error in err. Failures exit 1, and an unknown
 * --answer exits 2.
 */
#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// A jump to 10, a call of -1, a conditional jump to 256 and a return; and the same placed at a
// base by hand (only the jump to 10 moves).
const Bytes kImage =
    Concat({{0x81}, LE32(10), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
// Only the first operand moves: base 0x8000 gives a jump to 0x800A, while -1 and 256 stay as they
// are.
Bytes ImageAt(uint32_t base) {
  return Concat({{0x81}, LE32(10 + base), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
}

struct WriteCommand {
  TempDir dir;
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};  // backups of STARTUP.BIN
  std::string settings = dir.File("ZabCompiler.ini");
  std::string input = dir.File("IN.BIN");
  std::string said;  // standard output
  std::string err;
  WriteCommand() {
    WriteBytes(input, kImage);
    WriteFile(dir.File("Ninshiki.csv"), "heading\n32,word,r,k,300,g,n\n");
  }
  int Run(const std::string& destination, const std::string& extra) {
    return RunCommand(std::string(ZABC_PATH) + " write " + ShellQuote(input) + " " +
                          ShellQuote(destination) + " --settings " + ShellQuote(settings) + " " +
                          extra,
                      &said, &err);
  }
};

TEST(WriteCommand, StandAloneFileRelocatedByStartAddressOrBase) {
  WriteCommand w;
  WriteFile(w.settings, "[PROGRAM]\nSTART_ADDRESS=32768\n");
  const std::string out = w.dir.File("OUT.BIN");
  ASSERT_EQ(w.Run(out, ""), 0) << w.err;
  EXPECT_EQ(ReadBytes(out), ImageAt(0x8000));
  EXPECT_EQ(w.said, "[105] バイナリープログラムの書き込みに成功しました\n");
  EXPECT_EQ(w.err, "");
  // --base takes precedence over START_ADDRESS, so the jump becomes 14.
  ASSERT_EQ(w.Run(out, "--base 4"), 0) << w.err;
  EXPECT_EQ(ReadBytes(out), ImageAt(4));
  EXPECT_EQ(ReadBytes(w.input), kImage);
}

TEST(WriteCommand, StartupImageByWordWithAnswers) {
  WriteCommand w;
  StartupImageBuilder image(0x32000);
  image.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 8);
  const std::string startup = w.dir.File("STARTUP.BIN");
  image.WriteTo(startup);

  // 129 unanswered is a cancel: nothing written, and the line under it says how to answer it.
  // The word given here is for this run only: nothing is remembered.
  EXPECT_EQ(w.Run(startup, "--word 300"), 1);
  EXPECT_NE(w.err.find("[129]"), std::string::npos);
  EXPECT_NE(w.err.find("\nzabc: question 129 was not answered (standard input is not a terminal), "
                       "so it was answered cancel; --answer 129=ok|cancel answers it\n"),
            std::string::npos)
      << w.err;
  EXPECT_EQ(ReadBytes(startup), image.bytes());
  EXPECT_EQ(ReadProfileString(w.settings, "PROGRAM", "BINARY_DISPATCH", ""), "");

  // Answered: appended at 0x32000.
  ASSERT_EQ(w.Run(startup, "--word 300 --answer 129=ok"), 0) << w.err;
  // The 16-byte program is expected at the image's end, 0x32000, and the call at 0x2820B now
  // points there. After that call target come 0x81, then the program's start 0x32009 (past those
  // nine bytes), then 16 + 256 (the program plus the 256 zero bytes after it), then the program
  // moved to 0x32009 with its jump at 0x32013.
  Bytes expected = image.bytes();
  const Bytes call = LE32(0x32000);
  std::copy(call.begin(), call.end(), expected.begin() + 0x2820B);
  expected =
      Concat({expected, {0x81}, LE32(0x32009), LE32(16 + 256), ImageAt(0x32009), Bytes(256, 0)});
  EXPECT_EQ(ReadBytes(startup), expected);
}

TEST(WriteCommand, FailuresExitWithOne) {
  WriteCommand w;
  StartupImageBuilder(0x32000).WriteTo(w.dir.File("STARTUP.BIN"));
  // 500 is outside 1 to 472; 7 is in range, but this image has no pattern added for any word, and
  // the run fails with [106].
  EXPECT_EQ(w.Run(w.dir.File("STARTUP.BIN"), "--word 500"), 1);
  EXPECT_NE(w.err.find("1 から 472 までの整数を入力してください。"), std::string::npos);
  EXPECT_EQ(w.Run(w.dir.File("STARTUP.BIN"), "--word 7"), 1);
  EXPECT_NE(w.err.find("[106]"), std::string::npos);

  // A missing input fails with [104] before any destination is created.
  w.input = w.dir.File("MISSING.BIN");
  EXPECT_EQ(w.Run(w.dir.File("OUT.BIN"), ""), 1);
  EXPECT_NE(w.err.find("[104]"), std::string::npos);
  EXPECT_FALSE(Exists(w.dir.File("OUT.BIN")));
  // An unknown --answer is a usage error and exits 2.
  EXPECT_EQ(w.Run(w.dir.File("OUT.BIN"), "--answer bogus"), 2);
}

}  // namespace
}  // namespace zab
