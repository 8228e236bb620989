// zabc refuses writes that would lose data or give the robot a program it cannot use, and
// leaves every named file byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// A jump to 10, a call of -1, a conditional jump to 256 and a return.
const Bytes kImage =
    Concat({{0x81}, LE32(10), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
constexpr size_t kStartupSize = 0x32000;

struct RefusedWrite : ::testing::Test {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};  // backups of STARTUP.BIN
  std::string err;
  std::map<std::string, Bytes> before;  // every file a case may name, as it was

  void SetUp() override {
    WriteFile(dir.File("MAIN.ZM4"),
              "<mem_w size=\"2\" adr=\"0xA80\">0x0001</mem_w>\n<call filename=\"sub.zm4\">\n");
    WriteFile(dir.File("SUB.ZM4"), "<play filename=\"S\">");
    WriteFile(dir.File("prog.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"L\">");
    ASSERT_EQ(::link(dir.File("SUB.ZM4").c_str(), dir.File("HARD.BIN").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("MAIN.ZM4").c_str(), dir.File("SOFT.BIN").c_str()), 0);
    WriteBytes(dir.File("P.BIN"), kImage);
    WriteBytes(dir.File("BIG.BIN"), Bytes(1024 * 1024 + 1, 0x83));
    WriteFile(dir.File("OUT.BIN"), "old");
    WriteFile(dir.File("RO.BIN"), "kept");
    StartupImageBuilder(kStartupSize).WriteTo(dir.File("STARTUP.BIN"));
    ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0755), 0);
    StartupImageBuilder(kStartupSize).WriteTo(dir.File("ro/STARTUP.BIN"));
    ASSERT_EQ(::chmod(dir.File("RO.BIN").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.File("ro/STARTUP.BIN").c_str(), 0444), 0);
    WriteFile(dir.File("far.ini"), "[PROGRAM]\nSTART_ADDRESS=2147483640\n");
    for (const char* name : {"MAIN.ZM4", "SUB.ZM4", "prog.TXT", "prog.ZM4", "P.BIN", "OUT.BIN",
                             "RO.BIN", "STARTUP.BIN", "ro/STARTUP.BIN"}) {
      if (Exists(dir.File(name))) before[name] = ReadBytes(dir.File(name));
    }
  }

  int Zabc(const std::string& arguments, const std::string& settings = "none.ini") {
    std::string line = std::string(ZABC_PATH);
    // Each word is a file of the folder when one of that name exists there.
    size_t start = 0;
    while (start < arguments.size()) {
      size_t end = arguments.find(' ', start);
      if (end == std::string::npos) end = arguments.size();
      const std::string word = arguments.substr(start, end - start);
      const bool file = word.find('.') != std::string::npos && word[0] != '-' && word[0] != '0' &&
                        word.find('=') == std::string::npos;
      line += " " + ShellQuote(file ? dir.File(word) : word);
      start = end + 1;
    }
    return RunCommand(line + " --settings " + ShellQuote(dir.File(settings)) + " </dev/null",
                      nullptr, &err);
  }

  void ExpectNothingChanged(const std::string& what) {
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(ReadBytes(dir.File(name)), bytes) << what << ": " << name << " changed";
    }
  }
};

TEST_F(RefusedWrite, RefusalsNameTheirReasonAndLeaveEveryFileAsItWas) {
  struct Case {
    std::string arguments;
    std::string settings;
    std::string box;  // the start of the message block on standard error
  };
  const Case cases[] = {
      // The output is a file of the program itself: by name, a called file found in another
      // letter case, a hard link to one, a symbolic link to the main program, the text source.
      {"compile MAIN.ZM4 -o MAIN.ZM4", "none.ini",
       "[170] 書き込み先がプログラムのソースファイルと同じ"},
      {"compile MAIN.ZM4 -o SUB.ZM4", "none.ini", "[170] "},
      {"compile MAIN.ZM4 -o HARD.BIN", "none.ini", "[170] "},
      {"compile MAIN.ZM4 -o SOFT.BIN", "none.ini", "[170] "},
      {"compile prog.TXT -o prog.TXT --answer 119=yes", "none.ini", "[170] "},
      // STARTUP.BIN's dispatch area, a base far past its end, targets past 2^31 - 1.
      {"write P.BIN STARTUP.BIN --base 0x28010", "none.ini",
       "[171] 書き込み位置[0x00028010]がSTARTUP.BINのプログラムIDの領域"},
      {"write P.BIN STARTUP.BIN --base 0x7FFFF000", "none.ini",
       "[172] 書き込み位置[0x7ffff000]がSTARTUP.BINの終わり[0x00032000]から離れすぎている"},
      {"write P.BIN STARTUP.BIN --base 0x92001", "none.ini", "[172] "},
      {"write P.BIN OUT.BIN --base 2147483647", "none.ini",
       "[173] 書き込み位置[0x7fffffff]ではプログラムのアドレスが0x7fffffffを超える"},
      {"write P.BIN OUT.BIN", "far.ini", "[173] 書き込み位置[0x7ffffff8]"},
      // A program longer than the ImageBuffer is not cut.
      {"write BIG.BIN OUT.BIN", "none.ini",
       "[174] バイナリープログラムが1MBを超えるため読み込めません。\n"},
      // Read-only destinations, for the superuser too.
      {"write P.BIN RO.BIN", "none.ini", "[141] バイナリープログラムの書き込みに失敗しました\n"},
      {"write P.BIN ro/STARTUP.BIN --base 0x40000", "none.ini", "[141] "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zabc(c.arguments, c.settings), 1) << c.arguments << "\n" << err;
    EXPECT_TRUE(err.rfind(c.box, 0) == 0 || err.find("\n" + c.box) != std::string::npos)
        << c.arguments << "\n"
        << err;
    ExpectNothingChanged(c.arguments);
  }
  // The reason as the system gives it.
  Zabc("write P.BIN RO.BIN");
  EXPECT_NE(err.find(dir.File("RO.BIN") + " (Permission denied)"), std::string::npos) << err;
}

TEST_F(RefusedWrite, NegativeOrNonNumericCountsAreUsageErrors) {
  for (const std::string arguments :
       {"compile MAIN.ZM4 -o OUT.BIN --start-wait-check 1 --start-wait-time -7",
        "compile MAIN.ZM4 -o OUT.BIN --servo-torque -5",
        "compile MAIN.ZM4 -o OUT.BIN --servo-torque abc", "write P.BIN OUT.BIN --base -1",
        "write P.BIN OUT.BIN --base x1"}) {
    EXPECT_EQ(Zabc(arguments), 2) << arguments << "\n" << err;
    ExpectNothingChanged(arguments);
  }
}

TEST_F(RefusedWrite, TheLimitsThemselvesAreStillWritten) {
  // One program's room past the end of STARTUP.BIN is allowed; so is the direct-run position.
  ASSERT_EQ(Zabc("write P.BIN STARTUP.BIN --base 0x92000"), 0) << err;
  Bytes expected = before["STARTUP.BIN"];
  expected.resize(0x92000, 0);
  expected = Concat(
      {expected, {0x81}, LE32(0x9200A), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
  EXPECT_EQ(ReadBytes(dir.File("STARTUP.BIN")), expected);

  ASSERT_EQ(Zabc("write P.BIN STARTUP.BIN --base 0x420000"), 0) << err;
  EXPECT_EQ(ReadBytes(dir.File("STARTUP.BIN")).size(), 0x420000u + kImage.size());

  // A listing still shows the first 1 MiB of a longer file, and says so.
  ASSERT_EQ(RunCommand(
                std::string(ZABC_PATH) + " dump " + ShellQuote(dir.File("BIG.BIN")) + " >/dev/null",
                nullptr, &err),
            0);
  EXPECT_EQ(err, dir.File("BIG.BIN") +
                     ": only the first 1048576 of 1048577 bytes are a program and are listed\n");

  // Exactly 1 MiB loads whole.
  WriteBytes(dir.File("BIG.BIN"), Bytes(1024 * 1024, 0x83));
  ASSERT_EQ(Zabc("write BIG.BIN OUT.BIN"), 0) << err;
  EXPECT_EQ(ReadBytes(dir.File("OUT.BIN")), Bytes(1024 * 1024, 0x83));
}

}  // namespace
}  // namespace zab
