// What zabc says about itself: its version, its usage, its subcommands' questions, and the words
// it finds for a mistake on its command line.
#include <gtest/gtest.h>

#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

struct Zabc {
  std::string out, err;
  int Run(const std::string& arguments) {
    out.clear();
    err.clear();
    return RunCommand(std::string(ZABC_PATH) + " " + arguments, &out, &err);
  }
};

TEST(ZabcUsage, VersionIsTheBuildsOwn) {
  Zabc z;
  ASSERT_EQ(z.Run("--version"), 0);
  EXPECT_EQ(z.out, "zabc (ZabCompiler) " ZAB_PROJECT_VERSION "\nLicense: MIT\n");
}

TEST(ZabcUsage, AloneOrWithAWordThatIsNoSubcommandItIsAUsageError) {
  Zabc z;
  EXPECT_EQ(z.Run(""), 2);
  EXPECT_EQ(z.out, "");
  EXPECT_NE(z.err.find("Usage: zabc [OPTIONS] SUBCOMMAND"), std::string::npos) << z.err;
  EXPECT_NE(z.err.find("\n  words "), std::string::npos) << z.err;

  for (const char* arguments : {"compil MAIN.ZM4", "help compil"}) {
    EXPECT_EQ(z.Run(arguments), 2) << arguments;
    EXPECT_EQ(z.err,
              "zabc: unknown subcommand 'compil'\nRun 'zabc help' for the list of subcommands.\n")
        << arguments;
  }
}

TEST(ZabcUsage, HelpShowsTheUsageOfZabcOrOfOneSubcommand) {
  Zabc z;
  const struct {
    std::string help, usage;
  } cases[] = {{"", "Usage: zabc [OPTIONS] SUBCOMMAND"}, {"dump", "Usage: zabc dump"}};
  for (const auto& c : cases) {
    ASSERT_EQ(z.Run("help " + c.help), 0);
    EXPECT_NE(z.out.find(c.usage), std::string::npos) << z.out;
    std::string direct;
    ASSERT_EQ(RunCommand(std::string(ZABC_PATH) + " " + c.help + " --help", &direct), 0);
    EXPECT_EQ(z.out, direct);
  }
}

// Each subcommand that may ask lists its questions by number with the answers they take.
TEST(ZabcUsage, EachSubcommandsHelpListsItsQuestions) {
  const std::string k117 = "\n  117  yes|no         a called file is not in the program folder";
  const std::string k119 = "\n  119  yes|no         turn the text source into its ZM4 file";
  const std::string k121 = "\n  121  yes|no|cancel  a jump target is still a hexadecimal address";
  const std::string k128 = "\n  128  yes|no|cancel  overwrite the word's original program";
  const std::string k129 = "\n  129  ok|cancel      the program does not fit the word's area";
  const std::vector<std::string> all = {k117, k119, k121, k128, k129};
  const struct {
    std::string command;
    std::vector<std::string> asked;
  } cases[] = {
      {"compile", {k117, k119, k121, k128, k129}},
      {"write", {k128, k129}},
      {"resolve", {k121}},
      {"run", {}},
  };
  Zabc z;
  for (const auto& c : cases) {
    ASSERT_EQ(z.Run(c.command + " --help"), 0) << c.command;
    for (const std::string& q : all) {
      const bool asked = std::find(c.asked.begin(), c.asked.end(), q) != c.asked.end();
      EXPECT_EQ(z.out.find(q) != std::string::npos, asked) << c.command << ":" << q << "\n"
                                                           << z.out;
    }
    EXPECT_EQ(z.out.find("It asks no questions.") != std::string::npos, c.asked.empty()) << z.out;
  }
}

// The compile options say their defaults (those of the settings keys they set for one run), and
// every subcommand that takes --settings says the same of it.
TEST(ZabcUsage, OptionsSayTheirDefaultsAndSettingsIsOneOption) {
  const std::string options[] = {
      "\n  --led INT:{0,1}             LED address conversion (default 1)\n",
      "\n  --face INT:{0,1}            Face-direction conversion (default 1)\n",
      "\n  --torque-convert INT:{0,1}  Servo torque conversion (default 1)\n",
      "\n                              Servo torque percent (default 80)\n",
      "\n  --call-wait INT:{0,1}       Wait before each file's code (default 0)\n",
      "\n                              Wait at the start (default 0)\n",
      "\n                              Count of the start wait (default 30)\n",
      "\n  --program-dir TEXT          Folder of called files (default: the main program's "
      "folder)\n",
      "\n  --call-retio INT            Source bytes per unit of call wait (default 900; 0 or less "
      "means 900)\n",
  };
  Zabc z;
  for (const char* command : {"compile", "check"}) {
    ASSERT_EQ(z.Run(std::string("help ") + command), 0) << command;
    for (const std::string& option : options) {
      EXPECT_NE(z.out.find(option), std::string::npos) << command << ": " << option << z.out;
    }
  }
  std::string settingsLine;
  for (const char* command :
       {"compile", "write", "run", "resolve", "restore", "extract", "info", "words"}) {
    ASSERT_EQ(z.Run(std::string("help ") + command), 0) << command;
    const size_t at = z.out.find("\n  --settings TEXT ");
    ASSERT_NE(at, std::string::npos) << command << "\n" << z.out;
    const std::string line = z.out.substr(at, z.out.find('\n', at + 1) - at);
    EXPECT_NE(line.find("Settings file (default: ZabCompiler.ini beside zabc if present, else "),
              std::string::npos)
        << command << ": " << line;
    if (settingsLine.empty()) settingsLine = line;
    EXPECT_EQ(line, settingsLine) << command;
  }
}

// A settings file named but not there is still the one used (and made when a setting is saved),
// with a warning; one that is there brings none.
TEST(ZabcUsage, MissingSettingsFileIsAWarning) {
  TempDir dir;
  WriteBytes(dir.File("IN.BIN"), Bytes{0x83});
  const std::string settings = dir.File("typo.ini");
  const std::string write = "write " + ShellQuote(dir.File("IN.BIN")) + " " +
                            ShellQuote(dir.File("OUT.BIN")) + " --settings " + ShellQuote(settings);
  Zabc z;
  ASSERT_EQ(z.Run(write), 0) << z.err;
  EXPECT_EQ(z.err, "zabc: warning: the settings file " + settings +
                       " does not exist; the defaults are used and it is created when a "
                       "setting is saved\n");
  EXPECT_EQ(z.out.rfind("[105] ", 0), 0u) << z.out;
  WriteFile(settings, "");
  ASSERT_EQ(z.Run(write), 0) << z.err;
  EXPECT_EQ(z.err.find("warning"), std::string::npos) << z.err;
}

// --answer takes the message number its text begins with; a text without one, or a number too
// long for one, is a usage error that nothing follows.
TEST(ZabcUsage, AnAnswerWithoutAMessageNumberIsAUsageError) {
  TempDir dir;
  WriteFile(dir.File("ZabCompiler.ini"), "");
  WriteFile(dir.File("P.TXT"), "<medit><block name=\"L\"></medit><jump adr=\"0x00000000\">");
  const std::string resolve = "resolve " + ShellQuote(dir.File("P.TXT")) + " --settings " +
                              ShellQuote(dir.File("ZabCompiler.ini")) + " --answer ";
  Zabc z;
  for (const std::string answer : {"=yes", "x=yes", "99999999999=yes", "-=no"}) {
    EXPECT_EQ(z.Run(resolve + ShellQuote(answer)), 2) << answer;
    const std::string said =
        answer[0] == '=' ? "--answer expects N=yes|no|ok|cancel, got '" + answer + "'"
                         : "--answer expects a message number before '=', got '" + answer + "'";
    EXPECT_EQ(z.err, "zabc resolve: " + said + "\n") << answer;
    EXPECT_FALSE(Exists(dir.File("P.ZM4"))) << answer;
  }
  // The question the program asks takes the answer given for its number.
  ASSERT_EQ(z.Run(resolve + "121=cancel"), 1) << z.err;
  EXPECT_NE(z.err.find("[121] "), std::string::npos) << z.err;
  EXPECT_EQ(z.err.find("was not answered"), std::string::npos) << z.err;
}

}  // namespace
}  // namespace zab
