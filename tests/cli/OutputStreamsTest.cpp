// zabc as a compiler's command line: what went well on standard output and trouble on standard
// error, -q/--quiet, --color, check --json, the unknown option or subcommand named, and the places
// zabc words looked in. Run as the real executable on real files in a temporary folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

const std::string k109 =
    "[109] バイナリプログラムの変更に成功しました。\nバイナリファイルに書き出してください。\n";
const std::string k105 = "[105] バイナリープログラムの書き込みに成功しました\n";
const std::string k127 =
    "[127] ZM4プログラムの変更に成功しました。\nジャンプアドレスを1ヶ所書き変えました。\n";
const std::string kBadLines =
    "BAD.ZM4:1:1: error: unknown size \"2\" in <wait>; the only size is 1\n"
    "<wait size=\"2\" adr=\"1\">\n"
    "^\n";
const std::string kWarningLines =
    "W.ZM4:1:13: warning: \"12abc\" in <wait> is read as 12; the rest is ignored\n"
    "<wait data=\"12abc\"><return>\n"
    "            ^\n";

struct CommandLine : ::testing::Test {
  TempDir dir;
  ScopedEnv dataHome{kDataFolderVariable, dir.File("data")};
  ScopedEnv noColor{"NO_COLOR", std::nullopt};
  std::string out, err;

  CommandLine() {
    WriteFile(dir.File("ZabCompiler.ini"), "");
    WriteFile(dir.File("MAIN.ZM4"), "<return>");
    WriteFile(dir.File("BAD.ZM4"), "<wait size=\"2\" adr=\"1\">");
    WriteFile(dir.File("W.ZM4"), "<wait data=\"12abc\"><return>");
    WriteFile(dir.File("prog.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"L\">");
    WriteBytes(dir.File("P.BIN"), {0x83});
  }
  // zabc in the folder, with relative file names.
  int Zabc(const std::string& arguments) {
    out.clear();
    err.clear();
    return RunCommandIn(dir.path(), ShellQuote(ZABC_PATH) + " " + arguments, &out, &err);
  }
};

TEST_F(CommandLine, SuccessGoesToStandardOutputAndTroubleToStandardError) {
  const std::string settings = " --settings ZabCompiler.ini";
  const struct {
    std::string arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"compile MAIN.ZM4 -o A.BIN" + settings, 0, k109 + k105, ""},
      {"compile MAIN.ZM4 -o B.BIN -q" + settings, 0, "", ""},
      {"compile MAIN.ZM4 -o C.BIN --quiet" + settings, 0, "", ""},
      {"compile W.ZM4 -o D.BIN" + settings, 0, k109 + k105, kWarningLines},
      {"compile W.ZM4 -o E.BIN -q" + settings, 0, "", kWarningLines},
      // (The numbered block before the lines is the window's message 110.)
      {"compile BAD.ZM4 -o F.BIN -q" + settings, 1, "", kBadLines},
      {"write P.BIN G.BIN" + settings, 0, k105, ""},
      {"write P.BIN H.BIN -q" + settings, 0, "", ""},
      {"resolve prog.TXT" + settings, 0, k127 + "prog.ZM4\n", ""},
      {"resolve prog.TXT --quiet" + settings, 0, "", ""},
      {"check MAIN.ZM4 -q", 0, "", ""},
      {"check W.ZM4 -q", 0, "", kWarningLines},
      // A warning of zabc's own is no success: -q keeps it.
      {"write P.BIN I.BIN -q --settings none.ini", 0, "",
       "zabc: warning: the settings file none.ini does not exist; the defaults are used and it is "
       "created when a setting is saved\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Zabc(c.arguments), c.status);
    EXPECT_EQ(out, c.out);
    // A failure's numbered block comes first; the lines an editor reads end standard error.
    if (c.status == 0) {
      EXPECT_EQ(err, c.err);
    } else {
      EXPECT_EQ(err.rfind("[110] ", 0), 0u) << err;
      ASSERT_GE(err.size(), c.err.size()) << err;
      EXPECT_EQ(err.substr(err.size() - c.err.size()), c.err);
    }
  }
  // The program's return and the file's own, written all the same when quiet.
  EXPECT_EQ(ReadBytes(dir.File("B.BIN")), (Bytes{0x83, 0x83}));
  EXPECT_EQ(ReadBytes(dir.File("H.BIN")), Bytes{0x83});
  EXPECT_FALSE(Exists(dir.File("F.BIN")));
  // A listing is what its command is asked for: -q keeps it.
  ASSERT_EQ(Zabc("dump P.BIN"), 0);
  const std::string listing = out;
  EXPECT_NE(listing.find("OP_RETURN"), std::string::npos) << listing;
  ASSERT_EQ(Zabc("dump P.BIN -q"), 0);
  EXPECT_EQ(out, listing);
}

TEST_F(CommandLine, AWriteIntoStartupBinTellsItsBackupOnStandardOutput) {
  // Word 23 calls a program of 13 bytes at 0x31800, which the one-byte program replaces.
  StartupImageBuilder image(0x31900);
  image.Pattern(0x28300, 23, 0x28400).Call(0x28400, 0x31800);
  image.Put(0x31800, Concat({Bytes(12, 0xD0), {0x83}}));
  image.WriteTo(dir.File("STARTUP.BIN"));
  const std::string write = "write P.BIN STARTUP.BIN --word 23 --answer 128=yes --settings x.ini";
  WriteFile(dir.File("x.ini"), "");
  ASSERT_EQ(Zabc(write), 0) << err;
  // 105, then 192 naming the backup, which holds the image as it was.
  const std::string said = k105 + "[192] 書き込み前のSTARTUP.BINのバックアップ: ";
  ASSERT_EQ(out.rfind(said, 0), 0u) << out;
  ASSERT_EQ(out.back(), '\n') << out;
  const std::string backup = out.substr(said.size(), out.size() - said.size() - 1);
  EXPECT_EQ(ReadBytes(backup), image.bytes()) << backup;
  EXPECT_EQ(out.find("[128]"), std::string::npos) << "a question is asked on standard error";
  EXPECT_EQ(err.rfind("[128] ", 0), 0u) << err;
  image.WriteTo(dir.File("STARTUP.BIN"));  // the same question again
  ASSERT_EQ(Zabc(write + " -q"), 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("[128] ", 0), 0u) << "-q asks its questions all the same: " << err;
}

TEST_F(CommandLine, ColourAsTheCompilersShowIt) {
  // Bold place, red "error:", magenta "warning:", green caret, each closed by the reset and the
  // erase to the end of the line.
  const std::string bold = "\x1b[01m\x1b[K", reset = "\x1b[m\x1b[K";
  const std::string coloredError =
      bold + "BAD.ZM4:1:1:" + reset + " \x1b[01;31m\x1b[Kerror: " + reset +
      "unknown size \"2\" in <wait>; the only size is 1\n" + "<wait size=\"2\" adr=\"1\">\n" +
      "\x1b[01;32m\x1b[K^" + reset + "\n";
  const std::string coloredWarning =
      bold + "W.ZM4:1:13:" + reset + " \x1b[01;35m\x1b[Kwarning: " + reset +
      "\"12abc\" in <wait> is read as 12; the rest is ignored\n" +
      "<wait data=\"12abc\"><return>\n" + "            \x1b[01;32m\x1b[K^" + reset + "\n";
  const std::string werror = bold + "zabc:" + reset + " \x1b[01;31m\x1b[Kerror: " + reset +
                             "warnings are treated as errors (--Werror)\n";
  const struct {
    std::string arguments;
    const char* noColor;  // NO_COLOR, or null when it is not set
    std::string endOfErr;
  } cases[] = {
      {"check BAD.ZM4 --color=always", nullptr, coloredError},
      {"check BAD.ZM4 --color always", "1", coloredError},  // asked for, it wins over NO_COLOR
      {"check BAD.ZM4 --color=never", nullptr, kBadLines},
      {"check BAD.ZM4", nullptr, kBadLines},  // auto: standard error is no terminal here
      {"check BAD.ZM4 --color=auto", nullptr, kBadLines},
      {"check W.ZM4 --color=always --Werror", nullptr, coloredWarning + werror},
      {"check W.ZM4 --color=never --Werror", nullptr,
       kWarningLines + "zabc: error: warnings are treated as errors (--Werror)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ScopedEnv noColor{"NO_COLOR", c.noColor ? std::optional<std::string>(c.noColor)
                                            : std::optional<std::string>()};
    EXPECT_EQ(Zabc(c.arguments), 1);
    ASSERT_GE(err.size(), c.endOfErr.size()) << err;
    EXPECT_EQ(err.substr(err.size() - c.endOfErr.size()), c.endOfErr);
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(Zabc("check BAD.ZM4 --color=sometimes"), 2);
  EXPECT_NE(err.find("sometimes"), std::string::npos) << err;
}

TEST_F(CommandLine, CheckJsonIsOneDocumentOfTheDiagnostics) {
  WriteFile(dir.File("SUB.ZM4"), "\n<calc><foo/></calc>");
  WriteFile(dir.File("CALLS.ZM4"), "<call filename=\"SUB.ZM4\">");
  struct Entry {
    std::string path;
    nlohmann::json line, column;
    std::string severity;
    nlohmann::json message;
    std::string text;
  };
  const struct {
    std::string arguments;
    int status;
    std::vector<Entry> entries;
  } cases[] = {
      {"check MAIN.ZM4 --json", 0, {}},
      {"check BAD.ZM4 --json",
       1,
       {{"BAD.ZM4", 1, 1, "error", 110, "unknown size \"2\" in <wait>; the only size is 1"}}},
      {"check W.ZM4 --json",
       0,
       {{"W.ZM4", 1, 13, "warning", nullptr,
         "\"12abc\" in <wait> is read as 12; the rest is ignored"}}},
      {"check W.ZM4 --json -w", 0, {}},
      {"check W.ZM4 --json --Werror",
       1,
       {{"W.ZM4", 1, 13, "warning", nullptr,
         "\"12abc\" in <wait> is read as 12; the rest is ignored"}}},
      {"check CALLS.ZM4 --json",
       1,
       {{"./SUB.ZM4", 2, 7, "error", 110,
         "<foo> does not belong in <calc>; expected an operator, <mem_r>, <mem_w>, <const> or "
         "<jump>"}}},
      // A failure that points at no place in a source names the main program.
      {"check NONE.ZM4 --json",
       1,
       {{"NONE.ZM4", nullptr, nullptr, "error", 103, "cannot open \"NONE.ZM4\""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Zabc(c.arguments), c.status);
    EXPECT_EQ(err, "") << "the document says it all";
    const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << out;
    EXPECT_EQ(doc["path"], c.arguments.substr(6, c.arguments.find(' ', 6) - 6));
    EXPECT_EQ(doc["ok"], c.status == 0);
    ASSERT_TRUE(doc["diagnostics"].is_array()) << out;
    ASSERT_EQ(doc["diagnostics"].size(), c.entries.size()) << out;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const nlohmann::json& d = doc["diagnostics"][i];
      const Entry& e = c.entries[i];
      EXPECT_EQ(d["path"], e.path) << d;
      EXPECT_EQ(d["line"], e.line) << d;
      EXPECT_EQ(d["column"], e.column) << d;
      EXPECT_EQ(d["severity"], e.severity) << d;
      EXPECT_EQ(d["message"], e.message) << d;
      EXPECT_EQ(d["text"], e.text) << d;
    }
  }
}

TEST_F(CommandLine, CheckTakesTheConversionOptionsOfCompile) {
  // The same options, each changing what compile writes; check takes each of them.
  const char* options[] = {"--led 0",
                           "--face 0",
                           "--torque-convert 1",
                           "--servo-torque 50",
                           "--call-wait 1",
                           "--start-wait-check 1",
                           "--start-wait-time 5",
                           "--program-dir .",
                           "--call-retio 10"};
  for (const char* option : options) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Zabc(std::string("check MAIN.ZM4 ") + option), 0) << err;
    EXPECT_EQ(Zabc(std::string("compile MAIN.ZM4 -o O.BIN --settings ZabCompiler.ini ") + option),
              0)
        << err;
  }
}

TEST_F(CommandLine, AnUnknownOptionOrSubcommandIsNamed) {
  const struct {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"--bogus",
       "zabc: unknown option --bogus\n"
       "Run 'zabc help' for the list of subcommands and zabc's own options.\n"},
      {"--bogus=1 compile",
       "zabc: unknown option --bogus=1\n"
       "Run 'zabc help' for the list of subcommands and zabc's own options.\n"},
      {"-x",
       "zabc: unknown option -x\n"
       "Run 'zabc help' for the list of subcommands and zabc's own options.\n"},
      {"foo", "zabc: unknown subcommand 'foo'\nRun 'zabc help' for the list of subcommands.\n"},
      {"help foo",
       "zabc: unknown subcommand 'foo'\nRun 'zabc help' for the list of subcommands.\n"},
      {"compile MAIN.ZM4 -o O.BIN --bogus",
       "zabc compile: unknown option --bogus\nRun 'zabc help compile' for its options.\n"},
      {"dump P.BIN extra --nope",
       "zabc dump: unexpected argument extra\nzabc dump: unknown option --nope\n"
       "Run 'zabc help dump' for its options.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Zabc(c.arguments), 2);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(Exists(dir.File("O.BIN")));
}

}  // namespace
}  // namespace zab::test
