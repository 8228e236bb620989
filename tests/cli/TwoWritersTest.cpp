// Two zabc processes writing into one STARTUP.BIN at the same moment, each appending the program
// of its own word: both must end up in the file, each behind its own area header, whatever the
// order the two run in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/LockHolder.h"
#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

ZAB_TEST_LOCK_HOLDER("zab_tests_cli")

// Two programs told apart by their first jump's target (10 and 12), and each as it must land at
// `base` (only that jump moves).
Bytes Program(uint32_t jump, uint32_t base) {
  return Concat({{0x81}, LE32(jump + base), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
}

uint32_t Le32At(const Bytes& b, size_t pos) {
  return static_cast<uint32_t>(b[pos]) | static_cast<uint32_t>(b[pos + 1]) << 8 |
         static_cast<uint32_t>(b[pos + 2]) << 16 | static_cast<uint32_t>(b[pos + 3]) << 24;
}

// The dispatch call operands of words 300 and 301 in the image below.
constexpr size_t kOperand300 = 0x28200 + 11;
constexpr size_t kOperand301 = 0x28300 + 11;

// Whether the word whose call operand is at `operand` reaches an appended area holding `jump`'s
// program: header {0x81, L + 9, 16 + 256}, the program moved to L + 9, 256 zero bytes.
::testing::AssertionResult ReachesItsProgram(const Bytes& file, size_t operand, uint32_t jump) {
  const uint32_t area = Le32At(file, operand);
  const Bytes expected =
      Concat({{0x81}, LE32(area + 9), LE32(16 + 256), Program(jump, area + 9), Bytes(256, 0)});
  if (area < 0x32000 || area + expected.size() > file.size()) {
    return ::testing::AssertionFailure() << "the call at " << operand << " reaches " << area
                                         << " in a file of " << file.size() << " bytes";
  }
  if (!std::equal(expected.begin(), expected.end(), file.begin() + area)) {
    return ::testing::AssertionFailure() << "the area at " << area << " does not hold the program "
                                         << "with the jump to " << jump;
  }
  return ::testing::AssertionSuccess();
}

TEST(TwoWriters, BothProgramsAppendedIntoOneStartupImageAreKept) {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};  // the backups each write makes
  WriteBytes(dir.File("A.BIN"), Program(10, 0));
  WriteBytes(dir.File("B.BIN"), Program(12, 0));
  WriteFile(dir.File("Ninshiki.csv"), "heading\n32,a,r,k,300,g,n\n33,b,r,k,301,g,n\n");
  // Two words whose areas hold 8 bytes each: a program of 16 bytes is appended behind the end.
  StartupImageBuilder image(0x32000);
  image.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 8);
  image.Pattern(0x28140, 301, 0x28300).Call(0x28300, 0x31100).Header(0x31100, 8);
  const std::string startup = dir.File("STARTUP.BIN");
  const std::string settings = dir.File("ZabCompiler.ini");
  auto command = [&](const char* input, int word) {
    return std::string(ZABC_PATH) + " write " + ShellQuote(dir.File(input)) + " " +
           ShellQuote(startup) + " --word " + std::to_string(word) +
           " --answer 129=ok --settings " + ShellQuote(settings);
  };
  for (int round = 0; round < 20; ++round) {
    image.WriteTo(startup);
    int statusA = -1, statusB = -1;
    std::string errA, errB;
    std::thread a([&] { statusA = RunCommand(command("A.BIN", 300), nullptr, &errA); });
    std::thread b([&] { statusB = RunCommand(command("B.BIN", 301), nullptr, &errB); });
    a.join();
    b.join();
    ASSERT_EQ(statusA, 0) << "round " << round << ": " << errA;
    ASSERT_EQ(statusB, 0) << "round " << round << ": " << errB;
    const Bytes file = ReadBytes(startup);
    ASSERT_EQ(file.size(), 0x32000u + 2 * (9 + 16 + 256)) << "round " << round;
    ASSERT_TRUE(ReachesItsProgram(file, kOperand300, 10)) << "round " << round;
    ASSERT_TRUE(ReachesItsProgram(file, kOperand301, 12)) << "round " << round;
    // Everything before the old end is as it was but the two call operands.
    Bytes before(file.begin(), file.begin() + 0x32000);
    for (size_t operand : {kOperand300, kOperand301}) {
      for (size_t i = 0; i < 4; ++i) before[operand + i] = image.bytes()[operand + i];
    }
    ASSERT_EQ(before, image.bytes()) << "round " << round;
  }
}

// zabc meeting a writer that holds the image says once, in one line, that it waits, and writes
// when the other has finished.
TEST(TwoWriters, ZabcSaysItWaitsAndWritesWhenTheOtherIsDone) {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};
  WriteBytes(dir.File("A.BIN"), Program(10, 0));
  const std::string startup = dir.File("STARTUP.BIN");
  const Bytes before(0x30040, 0xEE);
  WriteBytes(startup, before);
  std::string err;
  int status = -1;
  {
    LockHolder holder(kLockHolderProgram, startup, std::chrono::milliseconds(800));
    ASSERT_TRUE(holder.started());
    status = RunCommand(std::string(ZABC_PATH) + " write " + ShellQuote(dir.File("A.BIN")) + " " +
                            ShellQuote(startup) + " --base 196648 --settings " +
                            ShellQuote(dir.File("ZabCompiler.ini")),
                        nullptr, &err);
    EXPECT_EQ(holder.Join(), 0);
  }
  ASSERT_EQ(status, 0) << err;
  const std::string line =
      "他のプログラムがSTARTUP.BINを使用中のため、終わるまで待っています(最大10秒)。\n";
  const size_t at = err.find(line);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(line, at + 1), std::string::npos) << err;
  Bytes expected = before;
  const Bytes placed = Program(10, 0x30028);
  std::copy(placed.begin(), placed.end(), expected.begin() + 0x30028);
  EXPECT_EQ(ReadBytes(startup), expected);
}

}  // namespace
}  // namespace zab
