// zabc decompile: the folder it writes, what compiles from it, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

constexpr const char* kConversionsOff =
    " --led 0 --face 0 --torque-convert 0 --call-wait 0 --start-wait-check 0";

struct Decompile {
  TempDir dir;
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};
  std::string settings = dir.File("ZabCompiler.ini");
  std::string out, err;
  int Zabc(const std::string& arguments) {
    out.clear();
    err.clear();
    return RunCommand(
        std::string(ZABC_PATH) + " " + arguments + " --settings " + ShellQuote(settings), &out,
        &err);
  }
  std::string Program(const Bytes& bytes) {
    const std::string path = dir.File("PROG.BIN");
    WriteBytes(path, bytes);
    return path;
  }
  // The bytes `zabc compile` makes of `source` with every conversion off.
  Bytes Recompile(const std::string& source, const std::string& answers = "") {
    const std::string again = dir.File("AGAIN.BIN");
    std::filesystem::remove(again);
    EXPECT_EQ(Zabc("compile " + ShellQuote(source) + " -o " + ShellQuote(again) + kConversionsOff +
                   answers),
              0)
        << err;
    return ReadBytes(again);
  }
};

// A wait, a test that jumps back to the block at 0, a jump forward to the last OP_RETURN and a
// jump to a fixed place far outside the program.
const Bytes kJumpingProgram = Concat({{0x88, 0x1E, 0xC8},
                                      LE32(0x100),
                                      {0xC4},
                                      LE32(3),
                                      {0xD9, 0xE0},
                                      LE32(0),
                                      {0x81},
                                      LE32(28),
                                      {0x81},
                                      LE32(0x00FF0000),
                                      {0x83}});

TEST(DecompileCommand, WritesASourceAndItsZm4ThatCompileToTheSameBytes) {
  Decompile t;
  const std::string folder = t.dir.File("out");
  ASSERT_EQ(
      t.Zabc("decompile " + ShellQuote(t.Program(kJumpingProgram)) + " -o " + ShellQuote(folder)),
      0)
      << t.err;
  const std::string txt = ReadText(folder + "/MAIN.TXT");
  // The remark gives the command, and it is printed too.
  EXPECT_NE(txt.find("zabc compile MAIN.ZM4 -o PROG.BIN" + std::string(kConversionsOff)),
            std::string::npos)
      << txt;
  EXPECT_NE(t.out.find("zabc compile MAIN.ZM4 -o PROG.BIN"), std::string::npos) << t.out;
  EXPECT_NE(txt.find("<jump adr=\"L001C\">"), std::string::npos) << txt;
  EXPECT_EQ(t.Recompile(folder + "/MAIN.ZM4"), kJumpingProgram);
  // The text source through the resolver: its jump to a fixed place stays as written.
  std::filesystem::remove(folder + "/MAIN.ZM4");
  EXPECT_EQ(t.Recompile(folder + "/MAIN.TXT", " --answer 119=yes --answer 121=no"),
            kJumpingProgram);
}

TEST(DecompileCommand, RefusesWithTheOffsetAndReasonAndWritesNothing) {
  struct Case {
    Bytes program;
    const char* said;
  };
  const Case cases[] = {
      {{0x88, 0x05, 0x84, 0x83}, "offset 0x2: no statement writes opcode 0x84"},
      {Concat({{0x88, 0x05, 0x81}, LE32(1), {0x83}}),
       "offset 0x2: the jump target 0x1 lies inside an instruction"},
      {{0x88, 0x05}, "offset 0x0: the program's last instruction is not OP_RETURN (0x83)"},
  };
  for (const Case& c : cases) {
    Decompile t;
    const std::string folder = t.dir.File("out");
    EXPECT_EQ(t.Zabc("decompile " + ShellQuote(t.Program(c.program)) + " -o " + ShellQuote(folder)),
              1);
    EXPECT_NE(t.err.find(c.said), std::string::npos) << t.err;
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.said;
  }
}

TEST(DecompileCommand, KeepsGoingWritesTheSourceUpToWhereItStops) {
  Decompile t;
  const std::string folder = t.dir.File("out");
  const Bytes program = Concat({{0x88, 0x05, 0x90, 0, 1, 0, 0, 3, 1, 2, 3, 0x83}});
  EXPECT_EQ(t.Zabc("decompile " + ShellQuote(t.Program(program)) + " -o " + ShellQuote(folder) +
                   " --keep-going"),
            1);
  EXPECT_NE(t.err.find("the source stops at offset 0x2"), std::string::npos) << t.err;
  EXPECT_EQ(t.Recompile(folder + "/MAIN.ZM4"), Bytes({0x88, 0x05, 0x83}));
}

TEST(DecompileCommand, AFolderWithFilesIsWrittenOnlyWithForce) {
  Decompile t;
  const std::string folder = t.dir.File("out");
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/MAIN.TXT", "my own source");
  const std::string program = t.Program(kJumpingProgram);
  EXPECT_EQ(t.Zabc("decompile " + ShellQuote(program) + " -o " + ShellQuote(folder)), 1);
  EXPECT_NE(t.err.find("already holds files; give --force"), std::string::npos) << t.err;
  EXPECT_EQ(ReadText(folder + "/MAIN.TXT"), "my own source");
  EXPECT_EQ(t.Zabc("decompile " + ShellQuote(program) + " -o " + ShellQuote(folder) + " --force"),
            0)
      << t.err;
  EXPECT_EQ(t.Recompile(folder + "/MAIN.ZM4"), kJumpingProgram);
}

TEST(DecompileCommand, TakesAWordsProgramOutOfTheStartupImageFirst) {
  Decompile t;
  // Word 300's area has a header (room 32); its program jumps to its own last OP_RETURN and calls
  // a fixed place before it.
  StartupImageBuilder b(0x31900);
  b.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 32);
  b.Put(0x31009, Concat({{0xE0}, LE32(0x31009 + 10), {0x82}, LE32(0x1000), {0x83}}));
  std::filesystem::create_directories(t.dir.File("card"));
  const std::string startup = t.dir.File("card/STARTUP.BIN");
  b.WriteTo(startup);
  const std::string folder = t.dir.File("out");
  ASSERT_EQ(t.Zabc("decompile " + ShellQuote(startup) + " --word 300 -o " + ShellQuote(folder)), 0)
      << t.err;
  EXPECT_EQ(t.Recompile(folder + "/MAIN.ZM4"),
            Concat({{0xE0}, LE32(10), {0x82}, LE32(0x1000), {0x83}}));
  // Without --word a start-up image is no program.
  EXPECT_EQ(t.Zabc("decompile " + ShellQuote(startup) + " -o " + ShellQuote(t.dir.File("o2"))), 2);
}

}  // namespace
}  // namespace zab
