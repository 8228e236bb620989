// The files one zabc command works on: it never writes its output over its own input, never lets
// the settings file be one of them, and a dry run fails where the real run would.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// A jump to 10, a call of -1, a conditional jump to 256 and a return.
const Bytes kProgram =
    Concat({{0x81}, LE32(10), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});

// Word 300 calls an area with a header and 32 bytes of room at 0x31000 that holds a return.
StartupImageBuilder Image() {
  // The image is 0x32000 bytes, so the 32-byte area opened at 0x31000 fits well inside it.
  StartupImageBuilder b(0x32000);
  b.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 32);
  // The one-byte return at 0x31009 lies within that area's 32 bytes.
  b.Put(0x31009, {0x83});
  return b;
}

struct OperationFiles : ::testing::Test {
  TempDir dir;
  // The data folder is never created here, so its appearing after a command means a backup of
  // STARTUP.BIN was taken; ExpectNothingChanged checks for it.
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};  // backups of STARTUP.BIN
  std::string out, err;
  // Path to contents of every regular file in the folder, taken once SetUp has written them all.
  std::map<std::string, Bytes> before;

  void SetUp() override {
    std::filesystem::create_directories(dir.File("card"));
    WriteBytes(dir.File("P.BIN"), kProgram);
    Image().WriteTo(dir.File("IMG.BIN"));
    Image().WriteTo(dir.File("card/STARTUP.BIN"));
    WriteBytes(dir.File("card/OLD.BIN"), kProgram);
    WriteFile(dir.File("MAIN.ZM4"), "<call filename=\"sub.zm4\">\n");
    WriteFile(dir.File("SUB.ZM4"), "<play filename=\"S\">");
    WriteFile(dir.File("prog.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"L\">");
    WriteFile(dir.File("Ninshiki.csv"), "heading\n32,word,r,k,300,g,n\n");
    // Recursive, so card/STARTUP.BIN and card/OLD.BIN are recorded too; folders are skipped.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) before[entry.path().string()] = ReadBytes(entry.path().string());
    }
  }

  // Each word that names a file of the folder (it holds a "." and is no option or number) is
  // given as that file's path.
  int Zabc(const std::string& arguments) {
    std::string line = ZABC_PATH;
    size_t start = 0;
    while (start < arguments.size()) {
      size_t end = arguments.find(' ', start);
      if (end == std::string::npos) end = arguments.size();
      const std::string word = arguments.substr(start, end - start);
      // An empty word stops at the '.' test before word[0] is read. For example, "P.BIN" and
      // "none.ini" become paths in the folder; "--settings", "0x1000" (no '.') and "129=ok" (holds
      // '=') pass as typed.
      const bool file = word.find('.') != std::string::npos && word[0] != '-' &&
                        word.find('=') == std::string::npos;
      // "card" holds no '.', so it is matched by name to become the folder's path.
      line += " " + ShellQuote(file || word == "card" ? dir.File(word) : word);
      start = end + 1;
    }
    return RunCommand(line, &out, &err);
  }

  // Every file as it was, nothing new beside them, and no backup taken.
  void ExpectNothingChanged(const std::string& arguments) {
    for (const auto& [path, bytes] : before) {
      EXPECT_EQ(ReadBytes(path), bytes) << arguments << ": " << path;
    }
    // OUT.BIN is the usual output, prog.ZM4 is what resolve would write, and data would hold a
    // STARTUP.BIN backup.
    for (const char* name : {"OUT.BIN", "prog.ZM4", "data"}) {
      EXPECT_FALSE(Exists(dir.File(name))) << arguments << ": " << name;
    }
  }
};

TEST_F(OperationFiles, NoCommandWritesItsOutputOverItsOwnInput) {
  // Each command names one file as both input and output; for run, the card's own STARTUP.BIN is
  // the target. Dry runs must refuse in the same way with message 170 and print nothing on
  // standard output.
  for (const std::string arguments : {
           "write P.BIN P.BIN --base 0x1000 --settings none.ini",
           "write P.BIN P.BIN --settings none.ini --dry-run",
           "extract IMG.BIN --word 300 -o IMG.BIN",
           "run card/STARTUP.BIN --card card --settings none.ini",
           "run card/STARTUP.BIN --card card --settings none.ini --dry-run",
       }) {
    EXPECT_EQ(Zabc(arguments), 1) << arguments << "\n" << err;
    EXPECT_NE(
        err.find(
            "[170] "
            "書き込み先がプログラムのソースファイルと同じファイルになるため書き込めません。\n"),
        std::string::npos)
        << arguments << "\n"
        << err;
    EXPECT_EQ(out, "") << arguments;
    ExpectNothingChanged(arguments);
  }
}

TEST_F(OperationFiles, ASettingsFileThatIsAFileOfTheOperationIsRefusedBeforeAnythingIsWritten) {
  // The settings file names an input, an output, prog.ZM4 (the file resolve writes), or SUB.ZM4,
  // which MAIN.ZM4 calls as "sub.zm4" in another letter case. Each is refused with 208, even when
  // an --answer is given, and nothing is written.
  for (const std::string arguments : {
           "write P.BIN OUT.BIN --settings P.BIN",
           "write P.BIN OUT.BIN --settings OUT.BIN",
           "write P.BIN card/STARTUP.BIN --word 300 --answer 129=ok --settings card/STARTUP.BIN",
           "write P.BIN card/STARTUP.BIN --word 300 --dry-run --settings card/STARTUP.BIN",
           "compile MAIN.ZM4 -o OUT.BIN --settings MAIN.ZM4",
           "compile MAIN.ZM4 -o OUT.BIN --settings SUB.ZM4",
           "compile MAIN.ZM4 -o OUT.BIN --settings OUT.BIN",
           "compile prog.TXT -o OUT.BIN --answer 119=yes --settings prog.ZM4",
           "resolve prog.TXT --settings prog.ZM4",
           "resolve prog.TXT --settings prog.TXT",
           "run P.BIN --card card --settings card/STARTUP.BIN",
           "run card/OLD.BIN --card card --settings card/OLD.BIN",
           "extract IMG.BIN --word 300 -o OUT.BIN --settings IMG.BIN",
       }) {
    EXPECT_EQ(Zabc(arguments), 1) << arguments << "\n" << err;
    EXPECT_NE(err.find("[208] "), std::string::npos) << arguments << "\n" << err;
    ExpectNothingChanged(arguments);
  }
}

TEST_F(OperationFiles, ADryRunFailsWhereTheRealRunWould) {
  // The empty flag runs each command for real; the second runs it as a dry run, and both must fail
  // alike.
  for (const std::string& flag : {std::string(), std::string(" --dry-run")}) {
    // "no" is a missing folder, and P.BIN is a file, so it cannot hold OUT.BIN.
    for (const std::string arguments : {"write P.BIN no/OUT.BIN --settings none.ini",
                                        "compile MAIN.ZM4 -o no/OUT.BIN --settings none.ini",
                                        "write P.BIN P.BIN/OUT.BIN --settings none.ini"}) {
      EXPECT_EQ(Zabc(arguments + flag), 1) << arguments + flag << "\n" << err;
      EXPECT_NE(err.find("[108] "), std::string::npos) << arguments + flag << "\n" << err;
      // A dry run that fails must not also claim what it would have written.
      EXPECT_EQ(out.find("would write"), std::string::npos) << arguments + flag << "\n" << out;
      ExpectNothingChanged(arguments + flag);
    }
  }
  // The reason after the path comes from the system, so a missing folder and a file used as a
  // folder give different lines.
  Zabc("write P.BIN no/OUT.BIN --settings none.ini --dry-run");
  EXPECT_NE(err.find(dir.File("no/OUT.BIN") + ": No such file or directory\n"), std::string::npos)
      << err;
  Zabc("write P.BIN P.BIN/OUT.BIN --settings none.ini --dry-run");
  EXPECT_NE(err.find(dir.File("P.BIN/OUT.BIN") + ": Not a directory\n"), std::string::npos) << err;
}

TEST_F(OperationFiles, RangeErrorsNameTheRangeAUserCanType) {
  for (const std::string arguments :
       {"write P.BIN OUT.BIN --base -1", "write P.BIN OUT.BIN --base 99999999999",
        "compile MAIN.ZM4 -o OUT.BIN --servo-torque -5",
        "compile MAIN.ZM4 -o OUT.BIN --start-wait-time -7"}) {
    // Status 2 marks a bad command line, not a failed operation.
    EXPECT_EQ(Zabc(arguments + " --settings none.ini"), 2) << arguments << "\n" << err;
    EXPECT_NE(err.find(" not in range 0 to 2147483647\n"), std::string::npos) << arguments << "\n"
                                                                              << err;
    EXPECT_EQ(err.find("179769"), std::string::npos) << arguments << "\n" << err;
    ExpectNothingChanged(arguments);
  }
  // What was accepted before still is.
  ASSERT_EQ(Zabc("write P.BIN OUT.BIN --base 0x1000 --settings none.ini"), 0) << err;
  // With base 0x1000, the jump to 10 becomes 0x100A, while the call of -1 and the conditional jump
  // to 256 keep their bytes.
  EXPECT_EQ(ReadBytes(dir.File("OUT.BIN")),
            Concat({{0x81}, LE32(0x100A), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}}));
}

TEST_F(OperationFiles, ASettingsFolderIsSaidToBeAFolder) {
  std::filesystem::create_directories(dir.File("folder.ini"));
  // A folder given as the settings is not refused: the write succeeds and standard error opens
  // with the warning.
  ASSERT_EQ(Zabc("write P.BIN OUT.BIN --settings folder.ini"), 0) << err;
  EXPECT_EQ(err.rfind("zabc: warning: the settings file " + dir.File("folder.ini") +
                          " is a folder, not a file; the defaults are used and no setting can be "
                          "saved\n",
                      0),
            0u)
      << err;
}

}  // namespace
}  // namespace zab
