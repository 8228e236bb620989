// The FlashAir exchange against a real HTTP server on 127.0.0.1 that records the raw requests.
#include <gtest/gtest.h>

#include <chrono>

#include "support/LoopbackHttpServer.h"
#include "transfer/FlashAirClient.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;

// Every HTTP client failure box starts with this prefix and ends with "]", with the client's own
// reason between them.
const std::string kFailurePrefix = "FlashAirとの通信に失敗しました[";

// The exact folder request, byte for byte: HTTP/1.1, a Host line echoing the given host:port, no
// body and no Content-Length.
std::string GetRequest(const std::string& hostPort) {
  return "GET /upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON HTTP/1.1\r\n"
         "Host: " +
         hostPort +
         "\r\n"
         "User-Agent: ZabCompiler\r\n"
         "Accept: */*\r\n"
         "\r\n";
}

// An upload as the tool makes it, with what it has to tell shown through `ui`.
bool Upload(test::ScriptedUserInterface& ui, const std::string& host, const std::string& data) {
  // UploadToFlashAir shows only progress. Its boxes travel in `said` and appear in ui only through
  // Show, so a test that skips Show sees none.
  const zab::Upload upload =
      UploadToFlashAir(ui, host, "TEMP.BIN", reinterpret_cast<const uint8_t*>(data.data()),
                       data.size(), test::QuickTimeouts());
  Show(ui, upload.said);
  return upload.outcome == UploadOutcome::Sent;
}

class FlashAirClient : public ::testing::Test {
 protected:
  test::DirectLoopback direct;
  test::RecordingUserInterface ui;
};

TEST_F(FlashAirClient, SendsTheAcknowledgedGetThenTheMultipartPostByteForByte) {
  LoopbackHttpServer server({LoopbackReply::Status(200, "SUCCESS"),
                             LoopbackReply::Status(200, "<html><body>Success</body></html>")});
  // Data bytes that a careless body builder would mangle: a zero, CR LF, a boundary-like dash.
  const std::string data("\x81\x00\r\n-\xFF", 6);
  ASSERT_TRUE(Upload(ui, server.HostPort(), data));
  EXPECT_TRUE(ui.boxes.empty());

  // The body is item1, item2, item3, then the data as item 4, then item5. The boundary in the
  // header is the 24 '=' characters, and the body lines add "--" before it (and after it in
  // item5).
  const std::string item1 = "--========================\r\n";
  const std::string item2 =
      "Content-Disposition: form-data; name=\"upload.cgi\";filename=\"TEMP.BIN\"\r\n";
  const std::string item3 = "\r\n";
  const std::string item5 = "\r\n--========================--\r\n";
  ASSERT_EQ(item1.size(), 28u);
  ASSERT_EQ(item2.size(), 71u);
  ASSERT_EQ(item5.size(), 32u);
  const std::string body = item1 + item2 + item3 + data + item5;
  // 28 + 71 + 2 + 6 + 32 = 139, the Content-Length that the POST must carry.
  ASSERT_EQ(body.size(), 28u + 71u + 2u + 6u + 32u);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], GetRequest(server.HostPort()));
  EXPECT_EQ(requests[1],
            "POST /upload.cgi HTTP/1.0\r\n"
            "Host: " +
                server.HostPort() +
                "\r\n"
                "User-Agent: ZabCompiler\r\n"
                "Content-Type: multipart/form-data;boundary=========================\r\n"
                "Content-Length: 139\r\n"
                "\r\n" +
                body);

  // The window's progress dialog follows the body going out and is closed at the end.
  ASSERT_FALSE(ui.progress.empty());
  // Progress is counted over the whole body (139 bytes), not just the 6 data bytes, and the last
  // report shows it complete.
  EXPECT_EQ(ui.progress.back().label, "TEMP.BINをFlashAirに転送しています。");
  EXPECT_EQ(ui.progress.back().done, 139);
  EXPECT_EQ(ui.progress.back().total, 139);
  EXPECT_EQ(ui.progressDone, 1);
}

// The cases show that only the first seven bytes decide: trailing text is ignored, while a leading
// space, lower case or a shorter answer is refused.
TEST_F(FlashAirClient, TheAcknowledgementIsJudgedByItsFirstSevenBytesInExactCase) {
  struct Case {
    std::string answer;
    bool accepted;
  };
  const Case cases[] = {
      {"SUCCESS", true},
      {"SUCCESS\r\n", true},
      {"SUCCESSFUL", true},
      {"SUCCESS" + std::string(100000, 'x'), true},  // far beyond the 16 bytes read
      {"success", false},
      {"SUCCES", false},
      {" SUCCESS", false},
      {"", false},
      {"ERROR", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer: " + c.answer.substr(0, 20));
    test::RecordingUserInterface local;
    LoopbackHttpServer server(
        {LoopbackReply::Status(200, c.answer), LoopbackReply::Status(200, "Success")});
    EXPECT_EQ(Upload(local, server.HostPort(), "abc"), c.accepted);
    EXPECT_TRUE(local.boxes.empty());  // a refusal is the caller's to report
    // A refused acknowledgement stops before the POST, so only the GET reaches the card.
    EXPECT_EQ(server.Requests().size(), c.accepted ? 2u : 1u);
  }
}

// The cases show that a non-200 status fails even with "Success" in the body. A 200 answer fails
// on "ERROR" or an error page, but passes when empty or when it says Success after mentioning an
// error.
TEST_F(FlashAirClient, APostTheCardAnswersWithAnErrorIsAFailedUpload) {
  struct Case {
    int status;
    std::string answer;
    bool accepted;
  };
  const Case cases[] = {
      {200, "<html>Success</html>", true},
      {200, "", true},
      {200, "Error 1 of 3 retried, Success", true},
      {200, "ERROR", false},
      {200, "<html>error: no space left</html>", false},
      {404, "Not Found", false},
      {500, "Success", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.answer);
    test::RecordingUserInterface local;
    LoopbackHttpServer server(
        {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(c.status, c.answer)});
    EXPECT_EQ(Upload(local, server.HostPort(), "abc"), c.accepted);
    EXPECT_TRUE(local.boxes.empty());
    // Both requests are made whatever the POST's answer, since the GET was acknowledged.
    EXPECT_EQ(server.Requests().size(), 2u);
  }
}

// A closed connection or silence at either step ends in box 0, with OK and a warning icon. The
// request count shows which step it stopped at.
TEST_F(FlashAirClient, AFailureOfTheHttpClientShowsTheCommunicationFailureBox) {
  struct Case {
    const char* what;
    std::vector<LoopbackReply> replies;
    size_t requests;
  };
  const Case cases[] = {
      {"GET closed unanswered", {LoopbackReply::Close()}, 1},
      {"GET never answered", {LoopbackReply::NoAnswer()}, 1},
      {"POST closed unanswered",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Close()},
       2},
      {"POST never answered",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::NoAnswer()},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingUserInterface local;
    LoopbackHttpServer server(c.replies);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Upload(local, server.HostPort(), "abc"));
    // A card that never answers is given up after the stall time-out, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(local.boxes.size(), 1u);
    const test::RecordedBox& box = local.boxes[0];
    EXPECT_EQ(box.number, 0);
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, Icon::Warning);
    EXPECT_EQ(box.text.rfind(kFailurePrefix, 0), 0u) << box.text;
    EXPECT_GT(box.text.size(), kFailurePrefix.size() + 1) << "the client's reason is shown";
    EXPECT_EQ(box.text.back(), ']');
    EXPECT_EQ(server.Requests().size(), c.requests);
  }
}

// "onnect" matches both "Connect" and "connect", wherever the client's wording puts it in the
// reason.
TEST_F(FlashAirClient, AnUnreachableCardFailsWithTheClientsReason) {
  const std::string host = "127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  EXPECT_FALSE(Upload(ui, host, "abc"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind(kFailurePrefix, 0), 0u);
  EXPECT_NE(ui.boxes[0].text.find("onnect"), std::string::npos) << ui.boxes[0].text;
}

// Trailing CR, LF and other control bytes are dropped but a trailing space is kept, a tab inside
// the text survives, and a 300-character error is cut to 259.
TEST(FlashAirFailureText, TrailingControlBytesAreTrimmedAndTheTextIsCut) {
  const std::pair<std::string, std::string> cases[] = {
      {"\r\n", "FlashAirとの通信に失敗しました[]"},
      {"", "FlashAirとの通信に失敗しました[]"},
      {"Timeout was reached \r\n", "FlashAirとの通信に失敗しました[Timeout was reached ]"},
      {"a\tb\x01", "FlashAirとの通信に失敗しました[a\tb]"},
      {std::string(300, 'x'), "FlashAirとの通信に失敗しました[" + std::string(259, 'x') + "]"},
  };
  for (const auto& [error, expected] : cases) EXPECT_EQ(CommunicationFailureText(error), expected);
}

// A port must be digits from 1 to 65535. An empty name, spaces, '/', '@', '?', '#', CR LF or an
// empty name before ':' are refused.
TEST(FlashAirHost, OnlyAHostNameOrAddressWithAnOptionalPortIsAccepted) {
  for (const char* good :
       {"flashair", "192.168.0.1", "my-card.local:8080", "card_1:1", "h:65535"}) {
    EXPECT_TRUE(IsValidFlashAirHost(good)) << good;
  }
  for (const char* bad : {"", "flash air", "card/x", "user@card", "card?x", "card#x",
                          "card:", "card:0", "card:65536", "card:8o", ":80", "card\r\nX: y"}) {
    EXPECT_FALSE(IsValidFlashAirHost(bad)) << bad;
  }
}

// No server is started: the host is refused with box 162 before any connection is tried.
TEST_F(FlashAirClient, ABadHostIsRefusedWithAMessageBeforeAnythingIsSent) {
  EXPECT_FALSE(Upload(ui, "card/evil?x=", "abc"));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{162});
  EXPECT_EQ(ui.boxes[0].text,
            "FlashAirのホスト名[card/evil?x=]が正しくありません。\n"
            "ホスト名、またはホスト名:ポート番号で指定してください。");
}

TEST_F(FlashAirClient, TheEnvironmentsProxyCarriesTheRequests) {
  LoopbackHttpServer proxy(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  test::ScopedEnv noProxy("no_proxy", std::nullopt);
  test::ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
  test::ScopedEnv httpProxy("http_proxy", "http://" + proxy.HostPort());
  ASSERT_TRUE(Upload(ui, kFlashAirDefaultHost, "abc"));
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind(
                "GET http://flashair/upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON HTTP/1.1\r\n", 0),
            0u)
      << requests[0];
  EXPECT_EQ(requests[1].rfind("POST http://flashair/upload.cgi HTTP/1.0\r\n", 0), 0u)
      << requests[1];
}

}  // namespace
}  // namespace zab
