// The address dialog's connection test against a real HTTP server on 127.0.0.1: the upload's
// own first request, under the progress display, told in one line however it ends.
#include <gtest/gtest.h>

#include <chrono>

#include "support/LoopbackHttpServer.h"
#include "transfer/CardConnectionCheck.h"
#include "transfer/FlashAirClient.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::LoopbackHttpServer;
using test::LoopbackReply;

const std::string kRunning = "FlashAirとの接続をテストしています。";

using test::SecondsSince;
using test::StoppingUserInterface;

class CardConnectionCheck : public ::testing::Test {
 protected:
  test::DirectLoopback direct;
  test::RecordingUserInterface ui;
};

TEST_F(CardConnectionCheck, ACardThatAcknowledgesIsToldWithinASecond) {
  LoopbackHttpServer card({LoopbackReply::Status(200, "SUCCESS\r\n")});
  const auto start = Clock::now();
  const CardTest test = TestCardConnection(ui, card.HostPort(), test::QuickTimeouts());
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_EQ(test.outcome, CardTestOutcome::Answered);
  EXPECT_EQ(test.line, "接続テスト: FlashAirはSUCCESSと応答しました。");
  ASSERT_EQ(card.Requests().size(), 1u);
  EXPECT_EQ(
      card.Requests()[0].rfind("GET /upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON HTTP/1.1\r\n", 0), 0u)
      << card.Requests()[0];
  // The display came up before the request and went once it had ended; nothing else was said.
  ASSERT_FALSE(ui.progress.empty());
  EXPECT_EQ(ui.progress[0].label, kRunning);
  EXPECT_EQ(ui.progressDone, 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CardConnectionCheck, TheTestMakesExactlyTheUploadsFirstRequest) {
  // One card for both, so that even the Host line is the same.
  LoopbackHttpServer card({LoopbackReply::Status(200, "SUCCESS"),
                           LoopbackReply::Status(200, "SUCCESS"),
                           LoopbackReply::Status(200, "Success")});
  ASSERT_EQ(TestCardConnection(ui, card.HostPort(), test::QuickTimeouts()).outcome,
            CardTestOutcome::Answered);
  const std::string data = "abc";
  const Upload upload = UploadToFlashAir(ui, card.HostPort(), "TEMP.BIN",
                                         reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                         test::QuickTimeouts());
  ASSERT_EQ(upload.outcome, UploadOutcome::Sent);
  const auto requests = card.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], requests[1]);
}

TEST_F(CardConnectionCheck, ACardThatAnswersOtherwiseIsToldWithWhatItAnswered) {
  const struct {
    LoopbackReply reply;
    std::string line;
  } cases[] = {
      // Only the answer's first 16 bytes are read, as for every folder request.
      {LoopbackReply::Status(404, "<b>Not Found</b> on this card"),
       "接続テスト: FlashAirは応答しましたが、SUCCESSではありません(HTTP 404、応答「Not "
       "Found」)。"},
      {LoopbackReply::Status(200, "success"),
       "接続テスト: FlashAirは応答しましたが、SUCCESSではありません(HTTP 200、応答「success」)。"},
      {LoopbackReply::Status(200, ""),
       "接続テスト: FlashAirは応答しましたが、SUCCESSではありません(HTTP 200、応答は空)。"},
      {LoopbackReply::Raw("HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n"
                          "Content-Length: 0\r\n\r\n"),
       "接続テスト: FlashAirは応答しましたが、SUCCESSではありません(HTTP 302、転送先 "
       "http://elsewhere/、応答は空)。"},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer card({c.reply});
    const CardTest test = TestCardConnection(ui, card.HostPort(), test::QuickTimeouts());
    EXPECT_EQ(test.outcome, CardTestOutcome::Refused) << c.line;
    EXPECT_EQ(test.line, c.line);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CardConnectionCheck, NothingListeningIsAFailureWithTheReason) {
  const std::string address = "127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  const CardTest test = TestCardConnection(ui, address, test::QuickTimeouts());
  EXPECT_EQ(test.outcome, CardTestOutcome::Failed);
  // The failure in the user's words, the same as beneath a failed upload's box.
  EXPECT_EQ(test.line,
            "接続テスト: FlashAirに接続できませんでした"
            "(接続が拒否されたか、FlashAirが応答しません)。");
  EXPECT_EQ(ui.progressDone, 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CardConnectionCheck, CancelInTheProgressDisplayEndsTheTestSoon) {
  // A card that takes the request and never answers: only the stop can end the test here.
  LoopbackHttpServer card({LoopbackReply::NoAnswer()});
  StoppingUserInterface stopping(300ms);
  const auto start = Clock::now();
  const CardTest test = TestCardConnection(stopping, card.HostPort());
  EXPECT_LT(SecondsSince(start), 2.5);
  EXPECT_EQ(test.outcome, CardTestOutcome::Cancelled);
  EXPECT_EQ(test.line, "接続テストを中止しました。");
  EXPECT_EQ(stopping.progressDone, 1);
  EXPECT_TRUE(stopping.boxes.empty());
}

TEST_F(CardConnectionCheck, AnAddressTheUploadCouldNotUseSendsNothing) {
  LoopbackHttpServer card({LoopbackReply::Status(200, "SUCCESS")});
  const CardTest test = TestCardConnection(ui, card.HostPort() + "/x?y=", test::QuickTimeouts());
  EXPECT_EQ(test.outcome, CardTestOutcome::Failed);
  EXPECT_EQ(test.line, "FlashAirのアドレス[" + card.HostPort() +
                           "/x?y=]に「/」から後のパスは付けられません。");
  EXPECT_TRUE(card.Requests().empty());
  EXPECT_TRUE(ui.progress.empty());
}

// A malformed address that reaches a direct run (a settings file edited by hand, zabc run
// --flashair) keeps its box 162 and says exactly what is wrong beneath it, as the dialog would.
TEST_F(CardConnectionCheck, TheUploadsRefusalOfAnAddressSaysWhatIsWrong) {
  const std::string data = "abc";
  const Upload upload =
      UploadToFlashAir(ui, "http://card", "TEMP.BIN", reinterpret_cast<const uint8_t*>(data.data()),
                       data.size(), test::QuickTimeouts());
  EXPECT_EQ(upload.outcome, UploadOutcome::Failed);
  ASSERT_EQ(upload.said.size(), 1u);
  EXPECT_EQ(upload.said[0].Number(), 162);
  EXPECT_EQ(upload.said[0].reason,
            "FlashAirのアドレス[http://card]に「http://」などは付けられません。");
  EXPECT_EQ(upload.said[0].detail,
            "the FlashAir address http://card carries a scheme such as http://; give only a host "
            "name or host:port");
  EXPECT_TRUE(ui.progress.empty());
}

}  // namespace
}  // namespace zab
