// A card that answers slowly, a link that takes the body slowly, and a person who stops the
// upload: the exchange ends in bounded time, is never cut while it moves, and a stop is not
// reported as the card's fault.
#include <gtest/gtest.h>

#include <chrono>

#include "support/LoopbackHttpServer.h"
#include "transfer/DirectRun.h"
#include "transfer/FlashAirClient.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::LoopbackHttpServer;
using test::LoopbackReply;

using test::SecondsSince;
using test::StoppingUserInterface;

class SlowCard : public ::testing::Test {
 protected:
  SlowCard() : context(dir.File("ZabCompiler.ini")) {
    test::WriteBytes(dir.File("TEMP.BIN"), test::Bytes(64 * 1024, 0x5A));
  }
  bool Upload(UserInterface& ui, const std::string& host, const HttpTimeouts& timeouts) {
    context.ui = &ui;
    return ShowIfFailed(*context.ui,
                        SendTempImage(*context.ui, dir.File("TEMP.BIN"), host, timeouts));
  }

  test::DirectLoopback direct;
  test::TempDir dir;
  CompileContext context;
};

TEST_F(SlowCard, AnAnswerThatTricklesInIsGivenUpAfterTheAnswerBound) {
  // One byte every 100 ms keeps every stall watch quiet; the whole answer would take 20 s.
  LoopbackHttpServer server({LoopbackReply::Status(200, "SUCCESS"),
                             LoopbackReply::Trickling(std::string(200, 'S'), 100ms)});
  test::RecordingUserInterface ui;
  const auto start = Clock::now();
  EXPECT_FALSE(Upload(ui, server.HostPort(), HttpTimeouts{2000, 500, 20000, 1500}));
  EXPECT_LT(SecondsSince(start), 5.0);
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{0, 111}));
  EXPECT_EQ(ui.boxes[0].text,
            "FlashAirとの通信に失敗しました[Operation timed out: no complete answer within 1500 "
            "milliseconds]");
}

TEST_F(SlowCard, ALinkThatKeepsTakingTheBodyIsNotCut) {
  // 4 KiB per 100 ms through a small receive window: about 1.6 s for the body, three times the
  // stall period, while this side's socket buffer takes the whole body at once.
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"),
       LoopbackReply::SlowReader(LoopbackReply::Status(200, "Success"), 4096, 100ms)});
  test::RecordingUserInterface ui;
  ASSERT_TRUE(Upload(ui, server.HostPort(), HttpTimeouts{2000, 500, 20000, 1500}))
      << (ui.boxes.empty() ? "" : ui.boxes[0].text);
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_NE(server.Requests()[1].find(std::string(64 * 1024, 0x5A)), std::string::npos);
  // The display followed what the card took, in more than a couple of steps.
  ASSERT_GT(ui.progress.size(), 5u);
  EXPECT_LT(ui.progress[ui.progress.size() / 2].done, ui.progress.back().total);
}

TEST_F(SlowCard, ALinkThatStopsTakingTheBodyIsCutAndSaysSo) {
  // The card takes 4 KiB of the request and then nothing more.
  LoopbackHttpServer server({LoopbackReply::Status(200, "SUCCESS"),
                             LoopbackReply::SlowReader(LoopbackReply::NoAnswer(), 4096, 60s)});
  test::RecordingUserInterface ui;
  const auto start = Clock::now();
  EXPECT_FALSE(Upload(ui, server.HostPort(), HttpTimeouts{2000, 500, 20000, 1500}));
  EXPECT_LT(SecondsSince(start), 3.0);
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{0, 111}));
  EXPECT_EQ(
      ui.boxes[0].text,
      "FlashAirとの通信に失敗しました[Operation timed out: nothing sent for 500 milliseconds]");
}

TEST_F(SlowCard, StoppingInTheProgressDisplayEndsTheUploadWithinASecondAsCancelled) {
  LoopbackHttpServer server({LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::NoAnswer()});
  StoppingUserInterface ui(300ms);
  const auto start = Clock::now();
  EXPECT_FALSE(Upload(ui, server.HostPort(), HttpTimeouts{2000, 10000, 20000, 10000}));
  EXPECT_LT(SecondsSince(start), 1.3);
  // Told as a stop, not as a card that cannot be reached.
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{175}));
  EXPECT_EQ(ui.boxes[0].text, "FlashAirへの転送を中止しました。");
  EXPECT_EQ(ui.progressDone, 1);
}

TEST_F(SlowCard, StoppingWhileTheCardIsSlowToAcknowledgeTheFolderSendsNothing) {
  // The card takes the folder request and never answers it: the display is up from the start of
  // the exchange, and its Cancel ends the run before the file goes anywhere.
  LoopbackHttpServer server({LoopbackReply::NoAnswer(), LoopbackReply::Status(200, "Success")});
  StoppingUserInterface ui(300ms);
  const auto start = Clock::now();
  EXPECT_FALSE(Upload(ui, server.HostPort(), HttpTimeouts{2000, 10000, 20000, 10000}));
  EXPECT_LT(SecondsSince(start), 1.3);
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{175}));
  EXPECT_EQ(ui.boxes[0].icon, Icon::Information);
  ASSERT_FALSE(ui.progress.empty());
  EXPECT_EQ(ui.progress[0].label, "TEMP.BINをFlashAirに転送しています。");
  EXPECT_EQ(ui.progressDone, 1);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON ", 0), 0u)
      << requests[0];
}

TEST_F(SlowCard, TheDisplayStaysUpThroughBothRequestsAndEndsOnce) {
  // A slow acknowledgement, then the upload: one display for the whole exchange.
  LoopbackHttpServer server(
      {LoopbackReply::Trickling("SUCCESS", 50ms), LoopbackReply::Status(200, "Success")});
  test::RecordingUserInterface ui;
  ASSERT_TRUE(Upload(ui, server.HostPort(), test::QuickTimeouts()));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.progressDone, 1);
  ASSERT_FALSE(ui.progress.empty());
  // Before the card has acknowledged the folder nothing of the file has gone: no size is shown.
  EXPECT_EQ(ui.progress[0].done, 0);
  EXPECT_EQ(ui.progress[0].total, 0);
  EXPECT_EQ(ui.progress.back().done, ui.progress.back().total);
  EXPECT_GT(ui.progress.back().total, 64 * 1024);
}

}  // namespace
}  // namespace zab
