// What the window tells, in Japanese, when the card cannot be talked to or refuses: each class of
// the HTTP client's failure against a real loopback server (or none), while the message keeps the
// client's English words for the command line.
#include <gtest/gtest.h>

#include <functional>

#include "support/LoopbackHttpServer.h"
#include "transfer/DirectRun.h"
#include "transfer/FlashAirClient.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::LoopbackReply;

// Nothing reaches a proxy: the names are looked up, and the loopback reached, by this machine.
struct NoProxy {
  test::DirectLoopback direct;
  test::ScopedEnv lower{"http_proxy", std::nullopt};
  test::ScopedEnv upper{"HTTP_PROXY", std::nullopt};
  test::ScopedEnv all{"ALL_PROXY", std::nullopt};
  test::ScopedEnv allLower{"all_proxy", std::nullopt};
};

TEST(CardFailureReason, EachFailureOfTheClientHasItsClassAndItsJapaneseReason) {
  NoProxy noProxy;
  const std::string closedPort = "127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  const struct {
    const char* what;
    std::vector<LoopbackReply> replies;  // none: `host` is used as it is
    std::string host;
    HttpTimeouts timeouts;
    HttpFailure failure;
    std::string reason;
  } cases[] = {
      {"nothing listens",
       {},
       closedPort,
       test::QuickTimeouts(),
       HttpFailure::NoConnection,
       "FlashAirに接続できませんでした(接続が拒否されたか、FlashAirが応答しません)"},
      {"a name that no one has",
       {},
       "card.invalid",
       test::QuickTimeouts(),
       HttpFailure::NameNotFound,
       "FlashAirのホスト名[card.invalid]が見つかりません"},
      {"a card that goes silent",
       {LoopbackReply::NoAnswer()},
       "",
       HttpTimeouts{2000, 500, 8000},
       HttpFailure::Stalled,
       "FlashAirとのデータのやり取りが0.5秒止まったため中止しました"},
      {"an answer that trickles past its bound",
       {LoopbackReply::Trickling(std::string(64, 'S'), 100ms)},
       "",
       HttpTimeouts{2000, 1500, 8000, 1000},
       HttpFailure::TimedOut,
       "FlashAirが1秒以内に応答しなかったため中止しました"},
      {"a card that hangs up",
       {LoopbackReply::Close()},
       "",
       test::QuickTimeouts(),
       HttpFailure::BadReply,
       "FlashAirから正しい応答がありませんでした"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.replies, 10s);
    const std::string host = c.replies.empty() ? c.host : server.HostPort();
    HttpResult result;
    const Status status = RequestUploadDirectory(FlashAirBaseUrl(host), result, c.timeouts);
    EXPECT_EQ(result.failure, c.failure) << result.error;
    ASSERT_FALSE(status.ok());
    ASSERT_EQ(status.failures().size(), 1u);
    const Diagnostic& box = status.failure();
    // The message as the command line shows it: the client's words in brackets.
    EXPECT_EQ(box.Text(), "FlashAirとの通信に失敗しました[" + result.error + "]");
    EXPECT_EQ(box.reason, c.reason);
  }
}

TEST(CardFailureReason, AStopAskedForIsACancelAndNotTheCardsFault) {
  NoProxy noProxy;
  LoopbackHttpServer server({LoopbackReply::NoAnswer()}, 10s);
  HttpResult result;
  const Status status = RequestUploadDirectory(FlashAirBaseUrl(server.HostPort()), result,
                                               test::QuickTimeouts(), [] { return true; });
  EXPECT_TRUE(status.cancelled());
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.failure, HttpFailure::Cancelled);
  EXPECT_EQ(CardFailureReason(result, server.HostPort()), "転送を中止しました");
}

TEST(CardFailureReason, TheReasonIsToldOnceBeneathTheFirstBoxThatTellsOfIt) {
  NoProxy noProxy;
  test::TempDir dir;
  test::WriteBytes(dir.File("TEMP.BIN"), test::Bytes(16, 0x5A));
  const struct {
    const char* what;
    std::vector<LoopbackReply> replies;
    std::vector<int> numbers;          // the boxes in order (0: the communication failure)
    std::vector<std::string> reasons;  // the reason beneath each
  } cases[] = {
      {"the folder is refused",
       {LoopbackReply::Status(200, "ERROR")},
       {111},
       {"FlashAirがアップロードフォルダーの設定を受け付けませんでした(HTTP 200)"}},
      {"the folder request is refused with a status",
       {LoopbackReply::Status(404, "Not Found")},
       {111},
       {"FlashAirがアップロードフォルダーの設定を受け付けませんでした(HTTP 404)"}},
      {"the upload is refused",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(500, "Internal Error")},
       {111},
       {"FlashAirがファイルを受け付けませんでした(HTTP 500)"}},
      {"the card goes silent after the folder",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::NoAnswer()},
       {0, 111},
       {"FlashAirとのデータのやり取りが0.5秒止まったため中止しました", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.replies, 10s);
    test::RecordingUserInterface ui;
    const Status status =
        SendTempImage(ui, dir.File("TEMP.BIN"), server.HostPort(), test::QuickTimeouts());
    ASSERT_EQ(status.failures().size(), c.numbers.size());
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      EXPECT_EQ(status.failures()[i].Number(), c.numbers[i]) << i;
      EXPECT_EQ(status.failures()[i].reason, c.reasons[i]) << i;
    }
    // The English line for the command line is what it was: what the card answered.
    if (c.numbers.back() == 111 && c.numbers.size() == 1) {
      EXPECT_EQ(status.failures()[0].detail.rfind("the card refused ", 0), 0u)
          << status.failures()[0].detail;
    }
  }
}

TEST(CardFailureReason, SecondsAreWrittenAsAPersonReadsThem) {
  const std::pair<long, std::string> cases[] = {
      {15000, "15"}, {500, "0.5"}, {2250, "2.25"}, {1001, "1.001"}, {0, "0"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(LimitSecondsText(ms), text) << ms;
}

}  // namespace
}  // namespace zab
