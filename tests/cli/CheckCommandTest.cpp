// zabc check, and the editor-readable lines of check, compile and resolve: run as the real
// executable on real files, from inside their folder as a person in an editor would.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/TestFiles.h"

namespace zab::test {
namespace {

struct EditorLines : ::testing::Test {
  TempDir dir;
  std::string out;
  std::string err;

  // compile and resolve get a settings file of their own, which holds nothing yet.
  EditorLines() { WriteFile(dir.File("ZabCompiler.ini"), ""); }

  // zabc in the folder, with relative file names.
  int Zabc(const std::string& arguments) {
    return RunCommandIn(dir.path(),
                        ShellQuote(ZABC_PATH) + " " + arguments + " --settings " +
                            ShellQuote(dir.File("ZabCompiler.ini")),
                        &out, &err);
  }
  int Check(const std::string& arguments) {
    // check takes no settings file: it reads and writes none.
    return RunCommandIn(dir.path(), ShellQuote(ZABC_PATH) + " check " + arguments, &out, &err);
  }
  bool ErrEndsWith(const std::string& tail) const {
    return err.size() >= tail.size() &&
           err.compare(err.size() - tail.size(), tail.size(), tail) == 0;
  }

  // Every file of the folder with its size and time of change.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      files[e.path().filename().string()] =
          std::to_string(e.is_regular_file() ? e.file_size() : 0) + "@" +
          std::to_string(e.last_write_time().time_since_epoch().count());
    }
    return files;
  }
};

TEST_F(EditorLines, CheckWritesNothingAndTellsByItsExitStatus) {
  WriteFile(dir.File("MAIN.ZM4"), "<call filename=\"SUB.ZM4\"><return>");
  WriteFile(dir.File("SUB.ZM4"), "<return>");
  WriteFile(dir.File("P.TXT"), "<jump adr=\"loop\">\n<medit><block name=\"loop\"></medit>");
  WriteFile(dir.File("BAD.ZM4"), "<mem_r size=\"1\" adr=\"1\">");
  const auto before = Snapshot();

  EXPECT_EQ(Check("MAIN.ZM4"), 0) << err;
  EXPECT_EQ(out + err, "");             // a check that passes says nothing
  EXPECT_EQ(Check("P.TXT"), 0) << err;  // resolved in memory: no question 119, no P.ZM4
  EXPECT_EQ(out + err, "");
  EXPECT_EQ(Check("BAD.ZM4"), 1);
  EXPECT_NE(err.find("[110] "), std::string::npos) << err;
  EXPECT_EQ(Check("MISSING.ZM4"), 1);
  EXPECT_NE(err.find("[103] "), std::string::npos) << err;
  EXPECT_EQ(Check("OLD.BIN"), 2);
  EXPECT_EQ(Check(""), 2);

  EXPECT_EQ(Snapshot(), before);
}

TEST_F(EditorLines, ErrorLineNamesTheFileLineAndColumnOfTheFailingTag) {
  const struct {
    const char* label;
    std::map<std::string, std::string> files;
    std::string main;
    std::string lines;  // what ends standard error
  } cases[] = {
      {"CR LF line ends and a double-byte character before the tag",
       {{"BAD.ZM4", "\x82\xa0\x82\xa2\r\n  \x82\xa0<wait size=\"2\" adr=\"1\">"}},
       "BAD.ZM4",
       "BAD.ZM4:2:4: error: unknown size \"2\" in <wait>; the only size is 1\n"
       "  \xe3\x81\x82<wait size=\"2\" adr=\"1\">\n"
       "    ^\n"},
      {"a called file is named by the path it was opened with",
       {{"MAIN.ZM4", "<call filename=\"SUB.ZM4\">"}, {"SUB.ZM4", "\n<calc><foo/></calc>"}},
       "MAIN.ZM4",
       "./SUB.ZM4:2:7: error: <foo> does not belong in <calc>; expected an operator, <mem_r>, "
       "<mem_w>, <const> or <jump>\n"
       "<calc><foo/></calc>\n"
       "      ^\n"},
      {"a called file that is not there: the call",
       {{"MAIN.ZM4", "<return>\n<call filename=\"NONE.ZM4\">"}},
       "MAIN.ZM4",
       "MAIN.ZM4:2:1: error: cannot open \"./NONE.ZM4\"\n"
       "<call filename=\"NONE.ZM4\">\n"
       "^\n"},
      {"a pending jump with no statement after its target: the jump",
       {{"J.ZM4", "<return>\n\t<jump adr=\"30\">" + std::string(20, ' ')}},
       "J.ZM4",
       "J.ZM4:2:2: error: target 0x1e of this jump lies past the last statement of the file\n"
       "\t<jump adr=\"30\">" +
           std::string(20, ' ') +
           "\n"
           "\t^\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& [name, text] : c.files) WriteFile(dir.File(name), text);
    EXPECT_EQ(Check(c.main), 1);
    EXPECT_TRUE(ErrEndsWith(c.lines)) << err;
    // compile prints the same line after the same numbered blocks.
    const std::string checked = err;
    EXPECT_EQ(Zabc("compile " + c.main + " -o OUT.BIN"), 1);
    EXPECT_EQ(err, checked);
    EXPECT_FALSE(Exists(dir.File("OUT.BIN")));
  }
}

TEST_F(EditorLines, TextSourcePlacesAreInTheTextSource) {
  // The name "loop" becomes a ten-character offset in the ZM4 text; the line still points at the
  // text source the person edits, at the tag behind the jump.
  WriteFile(dir.File("P.TXT"),
            "<jump adr=\"loop\"><mem_w size=\"1\" adr=\"0\">1</mem_w>\n"
            "<medit><block name=\"loop\"></medit>");
  EXPECT_EQ(Check("P.TXT"), 1);
  EXPECT_TRUE(
      ErrEndsWith("P.TXT:1:18: error: unknown size \"1\" in <mem_w>; the only size is 2\n"
                  "<jump adr=\"loop\"><mem_w size=\"1\" adr=\"0\">1</mem_w>\n"
                  "                 ^\n"))
      << err;
  EXPECT_FALSE(Exists(dir.File("P.ZM4")));

  // The resolver's failures point at the name, in check and in resolve alike.
  WriteFile(dir.File("Q.TXT"), "<jump adr=\"nowhere\">\n<medit><block name=\"loop\"></medit>");
  const std::string lines =
      "Q.TXT:1:12: error: no block is named \"nowhere\"\n"
      "<jump adr=\"nowhere\">\n"
      "           ^\n";
  EXPECT_EQ(Check("Q.TXT"), 1);
  EXPECT_NE(err.find("[124] "), std::string::npos) << err;
  EXPECT_TRUE(ErrEndsWith(lines)) << err;
  EXPECT_EQ(Zabc("resolve Q.TXT"), 1);
  EXPECT_TRUE(ErrEndsWith(lines)) << err;
  EXPECT_FALSE(Exists(dir.File("Q.ZM4")));
}

TEST_F(EditorLines, WarningsNeverChangeTheProgramUnlessMadeErrors) {
  WriteFile(dir.File("W.ZM4"), "<wait data=\"12abc\"><retur>");
  const Bytes program = {0x88, 0x0C, 0x83};  // the wait of 12, the file's return
  const std::string warnings =
      "W.ZM4:1:13: warning: \"12abc\" in <wait> is read as 12; the rest is ignored\n"
      "<wait data=\"12abc\"><retur>\n"
      "            ^\n"
      "W.ZM4:1:20: warning: <retur> is not a statement and is passed over; did you mean "
      "<return>?\n"
      "<wait data=\"12abc\"><retur>\n"
      "                   ^\n";

  ASSERT_EQ(Zabc("compile W.ZM4 -o OUT.BIN"), 0) << err;
  EXPECT_NE(err.find(warnings), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir.File("OUT.BIN")), program);

  ASSERT_EQ(Zabc("compile W.ZM4 -o OUT2.BIN -w"), 0) << err;
  EXPECT_EQ(err.find("warning"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir.File("OUT2.BIN")), program);

  // Made errors, they fail the compile: nothing written, no success told.
  EXPECT_EQ(Zabc("compile W.ZM4 -o OUT3.BIN --Werror"), 1);
  EXPECT_FALSE(Exists(dir.File("OUT3.BIN")));
  EXPECT_EQ(err, warnings + "zabc: error: warnings are treated as errors (--Werror)\n");

  EXPECT_EQ(Check("W.ZM4"), 0);
  EXPECT_EQ(err, warnings);
  EXPECT_EQ(Check("W.ZM4 --Werror"), 1);
  EXPECT_EQ(Check("W.ZM4 --Werror -w"), 0);
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace zab::test
