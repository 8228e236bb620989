// zabc run: the same two roads from the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using test::Bytes;
using test::LoopbackHttpServer;
using test::LoopbackReply;
using test::ShellQuote;

class RunCommand : public ::testing::Test {
 protected:
  RunCommand() { test::WriteBytes(dir.File("IN.BIN"), test::kRunImage); }

  // Runs the zabc binary with the input image and the settings path, both shell-quoted, followed
  // by the given arguments. It captures standard output and standard error in out and err and
  // returns the exit code.
  int Zabc(const std::string& arguments) {
    return test::RunCommand(std::string(ZABC_PATH) + " run " + ShellQuote(dir.File("IN.BIN")) +
                                " --settings " + ShellQuote(Settings()) + " " + arguments,
                            &out, &err);
  }
  std::string Settings() const { return dir.File("ZabCompiler.ini"); }
  std::string Card() const { return dir.path() + "/card"; }

  test::DirectLoopback direct;
  test::TempDir dir;
  // The temporary-files variable points at dir itself. Any local copy would land beside IN.BIN,
  // where the FlashAir checks look for it.
  test::ScopedEnv tmpdir{test::kTempFolderVariable, dir.path()};
  test::ScopedEnv dataHome{test::kDataFolderVariable, dir.path() + "/data"};  // the card's backups
  std::string out, err;
};

TEST_F(RunCommand, CardRoadPlacesTheProgramAndRemembersNothing) {
  std::filesystem::create_directories(Card() + "/ADDON");
  test::WriteBytes(Card() + "/STARTUP.BIN", Bytes(16, 0x11));
  // The card road checks the card first: a STARTUP.BIN of 16 bytes and an ADDON folder are
  // present.
  ASSERT_EQ(Zabc("--card " + ShellQuote(Card())), 0) << err;
  const Bytes startup = test::ReadBytes(Card() + "/STARTUP.BIN");
  // STARTUP.BIN grows to 0x420000 plus the image size. Its first 16 bytes are kept, bytes 16 up to
  // 0x420000 are zero, and the image sits from 0x420000 onward.
  ASSERT_EQ(startup.size(), 0x420000u + test::kRunImage.size());
  EXPECT_EQ(Bytes(startup.begin(), startup.begin() + 16), Bytes(16, 0x11));
  EXPECT_EQ(Bytes(startup.begin() + 16, startup.begin() + 0x420000), Bytes(0x420000 - 16, 0));
  EXPECT_EQ(Bytes(startup.begin() + 0x420000, startup.end()), test::kRunImageAt0x420000);
  EXPECT_EQ(test::ReadBytes(Card() + "/ADDON/REMOTE.LOG"), test::kRemoteCommandRecord);
  // The card road writes no settings file.
  EXPECT_FALSE(test::Exists(Settings()));
}

TEST_F(RunCommand, CardRoadFailuresAreReportedWithTheirMessages) {
  // Each step fixes the previous failure to reach the next one. A missing card folder ends with
  // exit 2, and a failure during the transfer ends with exit 1.
  EXPECT_EQ(Zabc("--card " + ShellQuote(Card())), 2) << "a card folder that does not exist";
  EXPECT_NE(err.find("does not exist"), std::string::npos) << err;

  std::filesystem::create_directories(Card());
  EXPECT_EQ(Zabc("--card " + ShellQuote(Card())), 1) << "no STARTUP.BIN on the card";
  EXPECT_NE(err.find("バイナリープログラムの書き込みに失敗しました"), std::string::npos) << err;

  test::WriteBytes(Card() + "/STARTUP.BIN", Bytes(16, 0x11));
  EXPECT_EQ(Zabc("--card " + ShellQuote(Card())), 1) << "no ADDON folder";
  EXPECT_NE(err.find("[160]"), std::string::npos) << err;
}

TEST_F(RunCommand, FlashAirRoadUploadsToTheGivenOrTheConfiguredHost) {
  LoopbackHttpServer given(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  ASSERT_EQ(Zabc("--flashair " + given.HostPort()), 0) << err;
  ASSERT_EQ(given.Requests().size(), 2u);
  // The upload request carries the image as placed at 0x420000.
  EXPECT_NE(given.Requests()[1].find(test::Str(test::kRunImageAt0x420000)), std::string::npos);
  EXPECT_FALSE(test::Exists(dir.File("TEMP.BIN"))) << "the local copy is gone once it is sent";

  LoopbackHttpServer configured(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  ASSERT_TRUE(
      WriteProfileString(Settings(), "REMOTE", "FLASHAIR_HOST", configured.HostPort()).ok());
  // Without a host argument, the FLASHAIR_HOST value in the settings file is used.
  ASSERT_EQ(Zabc("--flashair"), 0) << err;
  EXPECT_EQ(configured.Requests().size(), 2u);
}

TEST_F(RunCommand, UploadProgressIsOneUpdatingLineOnATerminalOnly) {
  const std::string label = "TEMP.BINをFlashAirに転送しています。";
  LoopbackHttpServer card(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  ASSERT_EQ(Zabc("--flashair " + card.HostPort()), 0) << err;
  // err is captured through a pipe rather than a terminal, so no progress line is written to it.
  EXPECT_EQ(err.find(label), std::string::npos) << "standard error is no terminal here: " << err;

#ifndef _WIN32  // script(1) gives the command a terminal; Windows has no such tool at hand
  // Its output is what the terminal showed.
  const std::string command = std::string(ZABC_PATH) + " run " + ShellQuote(dir.File("IN.BIN")) +
                              " --settings " + ShellQuote(Settings()) + " --flashair ";
  // A settings file that is there: --quiet keeps the warning about a missing one.
  test::WriteFile(Settings(), "");
  // script -qec runs the command under a pseudo-terminal and writes its transcript to /dev/null.
  // What the test captures is what that terminal showed.
  for (const bool quiet : {false, true}) {
    LoopbackHttpServer again(
        {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
    std::string shown;
    ASSERT_EQ(
        test::RunCommand("script -qec " +
                             ShellQuote(command + again.HostPort() + (quiet ? " --quiet" : "")) +
                             " /dev/null",
                         &shown, nullptr),
        0);
    EXPECT_EQ(again.Requests().size(), 2u);
    if (quiet) {
      // With --quiet the terminal shows nothing at all.
      EXPECT_EQ(shown, "") << shown;
    } else {
      // The carriage return before the label shows that the line is rewritten in place rather than
      // printed anew.
      EXPECT_NE(shown.find("\r" + label + " 100% ("), std::string::npos) << shown;
      EXPECT_NE(shown.find("TEMP.BIN -> "), std::string::npos) << shown;
    }
  }
#endif
}

TEST_F(RunCommand, FlashAirRoadFailuresEndWith111) {
  // A host containing ? is rejected with message 162, and the run still ends with 111.
  EXPECT_EQ(Zabc("--flashair 'card/x?y'"), 1);
  EXPECT_NE(err.find("[162]"), std::string::npos) << err;
  EXPECT_NE(err.find("[111]"), std::string::npos) << err;

  LoopbackHttpServer refusing({LoopbackReply::Status(200, "NG")});
  EXPECT_EQ(Zabc("--flashair " + refusing.HostPort()), 1);
  // A card that answers NG is not reported with a message numbered 0. Only 111 and its explanation
  // appear.
  EXPECT_EQ(err.find("[0]"), std::string::npos) << err;
  EXPECT_NE(err.find("[111]"), std::string::npos) << err;
}

// The card answered, but did not take the file: the line under 111 says what it answered.
TEST_F(RunCommand, CardsRefusalIsSaidUnder111) {
  // Message 111 is two lines. The card's answer follows it on a line of its own.
  const std::string k111 = "[111] Flash Airと接続できません。\nWi-Fi設定を確認してください。\n";
  const LoopbackReply redirect = LoopbackReply::Raw(
      "HTTP/1.0 302 Found\r\nLocation: http://flashair/login.htm\r\nContent-Length: 0\r\n\r\n");
  const struct {
    std::vector<LoopbackReply> replies;
    std::string line;
  } cases[] = {
      {{LoopbackReply::Status(200, "NG")},
       "the card refused the ADDON folder request: HTTP 200, answer \"NG\""},
      {{LoopbackReply::Status(200, "SUCCESS"),
        LoopbackReply::Status(403,
                              "<html><body>\r\n<h1>ERROR</h1> write\tprotected\x01</body></html>")},
       "the card refused the upload of TEMP.BIN: HTTP 403, answer \"ERROR write protected\""},
      {{LoopbackReply::Status(200, "SUCCESS"), redirect},
       "the card refused the upload of TEMP.BIN: HTTP 302 redirect to http://flashair/login.htm, "
       "empty answer"},
      {{LoopbackReply::Status(200, "SUCCESS"),
        LoopbackReply::Status(200, "<p>Error \xE3\x81\x82</p>")},
       "the card refused the upload of TEMP.BIN: HTTP 200, answer \"Error ???\""},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer card(c.replies);
    EXPECT_EQ(Zabc("--flashair " + card.HostPort()), 1) << c.line;
    EXPECT_NE(err.find(k111 + c.line + "\n"), std::string::npos) << err;
    // The run sends no more requests than the card answered, so there is no retry after a refusal.
    EXPECT_EQ(card.Requests().size(), c.replies.size()) << c.line;
  }
}

TEST_F(RunCommand, FlashAirDryRunMakesNothingAndSaysWhereTheCopyWouldGo) {
  LoopbackHttpServer card({});
  ASSERT_EQ(Zabc("--flashair " + card.HostPort() + " --dry-run"), 0) << err;
  // The dry run names the unfilled XXXXXX folder template rather than a real folder.
  EXPECT_NE(out.find("would write " + dir.path() + "/ZabCompiler-XXXXXX/TEMP.BIN: "),
            std::string::npos)
      << out;
  EXPECT_TRUE(card.Requests().empty());
  // Only IN.BIN is left in the temporary folder, and no request reaches the card.
  EXPECT_EQ(test::Entries(dir.path()), std::set<std::string>{"IN.BIN"});
}

}  // namespace
}  // namespace zab
