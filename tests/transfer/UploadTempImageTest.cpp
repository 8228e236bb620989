// TEMP.BIN read back and sent to the card, with the messages that follow a failure.
#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/DirectRun.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;

// Each test gets a fresh temporary folder whose ZabCompiler.ini backs the context, and the
// context's prompter starts as the fixture's recording ui; tests that check box numbers point it
// at a fresh local one instead.
class UploadTemp : public ::testing::Test {
 protected:
  UploadTemp() : context(dir.File("ZabCompiler.ini")) { context.ui = &ui; }

  test::DirectLoopback direct;
  test::TempDir dir;
  test::RecordingUserInterface ui;
  // Declared after dir on purpose: members are built in declaration order, and the constructor
  // passes dir.File to the context, so dir must exist first.
  CompileContext context;
};

// The part of a raw request after the blank line that ends its headers, i.e. the multipart upload
// body.
std::string PostBody(const std::string& request) {
  return request.substr(request.find("\r\n\r\n") + 4);
}

// The first reply answers the folder request and the second answers the upload, so requests[1]
// carries the file under the name TEMP.BIN.
TEST_F(UploadTemp, TheFilesBytesGoToTheCardNamedTempBin) {
  const test::Bytes image = {0x81, 0x09, 0x00, 0x42, 0x00, 0x0D, 0x0A, 0x00};
  test::WriteBytes(dir.File("TEMP.BIN"), image);
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  ASSERT_TRUE(ShowIfFailed(*context.ui, SendTempImage(*context.ui, dir.File("TEMP.BIN"),
                                                      server.HostPort(), test::QuickTimeouts())));
  EXPECT_TRUE(ui.boxes.empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(PostBody(requests[1]),
            "--========================\r\n"
            "Content-Disposition: form-data; name=\"upload.cgi\";filename=\"TEMP.BIN\"\r\n"
            "\r\n" +
                test::Str(image) + "\r\n--========================--\r\n");
}

TEST_F(UploadTemp, EveryFailureEndsWithMessage111) {
  test::WriteBytes(dir.File("TEMP.BIN"), {1, 2, 3});
  struct Case {
    const char* what;
    std::vector<LoopbackReply> replies;
    std::vector<int> boxes;
  };
  // A hang-up adds a box numbered 0 ahead of 111, while the two refusals show only 111.
  const Case cases[] = {
      {"card refuses the folder", {LoopbackReply::Status(200, "NG")}, {111}},
      {"card fails the upload",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(500, "ERROR")},
       {111}},
      {"card hangs up", {LoopbackReply::Close()}, {0, 111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh recorder for each case keeps Numbers to that case's boxes alone.
    test::RecordingUserInterface local;
    context.ui = &local;
    LoopbackHttpServer server(c.replies);
    EXPECT_FALSE(
        ShowIfFailed(*context.ui, SendTempImage(*context.ui, dir.File("TEMP.BIN"),
                                                server.HostPort(), test::QuickTimeouts())));
    EXPECT_EQ(local.Numbers(), c.boxes);
    ASSERT_FALSE(local.boxes.empty());
    EXPECT_EQ(local.boxes.back().text,
              "Flash Airと接続できません。\nWi-Fi設定を確認してください。");
    EXPECT_EQ(local.boxes.back().icon, Icon::Warning);
  }
}

// Both a missing file and a folder (dir.path()) give only box 112, and the server, given no
// replies, must see no request.
TEST_F(UploadTemp, AnUnreadableTempBinIsReportedAndNothingIsSent) {
  LoopbackHttpServer server({});
  for (const std::string& path : {dir.File("missing.BIN"), dir.path()}) {
    test::RecordingUserInterface local;
    context.ui = &local;
    EXPECT_FALSE(ShowIfFailed(
        *context.ui, SendTempImage(*context.ui, path, server.HostPort(), test::QuickTimeouts())));
    EXPECT_EQ(local.Numbers(), std::vector<int>{112});
    EXPECT_EQ(local.boxes[0].text, "TEMP.BINの読込に失敗しました。");
  }
  EXPECT_TRUE(server.Requests().empty());
}

// With no FLASHAIR_HOST in [REMOTE] the host is "flashair"; once the key is written, it is
// returned as is.
TEST_F(UploadTemp, TheCardsHostComesFromTheSettingsElseFlashair) {
  EXPECT_EQ(FlashAirHost(context), "flashair");
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  ASSERT_TRUE(
      WriteProfileString(context.settings.path(), "REMOTE", "FLASHAIR_HOST", server.HostPort())
          .ok());
  EXPECT_EQ(FlashAirHost(context), server.HostPort());
  test::WriteBytes(dir.File("TEMP.BIN"), {7});
  // Default HttpTimeouts here, since the server answers both requests at once.
  EXPECT_TRUE(ShowIfFailed(*context.ui, SendTempImage(*context.ui, dir.File("TEMP.BIN"),
                                                      FlashAirHost(context), HttpTimeouts{})));
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace zab
