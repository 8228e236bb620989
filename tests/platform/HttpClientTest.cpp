// The HTTP client against a real loopback server: how an answer's body is taken in and how a
// failure is worded, the same on every system (on Windows the tool's own over Winsock or one over
// WinHTTP, elsewhere libcurl).
#include <gtest/gtest.h>

#include <chrono>

#include "platform/HttpClient.h"
#include "support/ScopedEnvironment.h"
#include "support/LoopbackHttpServer.h"

namespace zab {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;

// Each case feeds one raw reply to the loopback server. The body must come out the same whether it
// is framed by Content-Length, by chunks or by the server closing the connection, and it is cut at
// answerLimit. In "cut at the limit", 26 bytes are announced and sent and only the first 16 are
// kept, with no failure.
TEST(HttpClient, TheAnswerBodyIsTakenInWhateverItsFramingUpToTheLimit) {
  test::ScopedEnv noProxy("no_proxy", std::string("127.0.0.1"));
  test::ScopedEnv noProxyUpper("NO_PROXY", std::string("127.0.0.1"));
  const struct {
    const char* what;
    std::string raw;
    size_t limit;
    long status;
    std::string answer;
  } cases[] = {
      {"length given", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSUCCESS", 64, 200, "SUCCESS"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nSUC\r\n4\r\nCESS\r\n0\r\n\r\n",
       64, 200, "SUCCESS"},
      {"until closed", "HTTP/1.0 404 Not Found\r\n\r\nno such page", 64, 404, "no such page"},
      {"cut at the limit",
       "HTTP/1.0 200 OK\r\nContent-Length: 26\r\n\r\nabcdefghijklmnopqrstuvwxyz", 16, 200,
       "abcdefghijklmnop"},
      {"empty body", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", 64, 204, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server({LoopbackReply::Raw(c.raw)});
    HttpRequest request;
    request.url = "http://" + server.HostPort() + "/command.cgi?op=100";
    request.answerLimit = c.limit;
    HttpResult result;
    ASSERT_TRUE(HttpPerform(request, HttpTimeouts{2000, 1000, 8000}, result)) << result.error;
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.answer, c.answer);
    ASSERT_EQ(server.Requests().size(), 1u);
    // rfind at position 0 is a starts-with test. The request line must be a GET of the URL's path
    // and query, unchanged, over HTTP/1.1.
    EXPECT_EQ(server.Requests()[0].rfind("GET /command.cgi?op=100 HTTP/1.1\r\n", 0), 0u);
  }
}

// The error texts are compared word for word. For example, the 45 in the third case is the 50
// announced bytes minus the 5 bytes of "short" that arrive.
TEST(HttpClient, AServerThatSendsNothingUsableIsAFailureWithAReason) {
  test::ScopedEnv noProxy("no_proxy", std::string("127.0.0.1"));
  test::ScopedEnv noProxyUpper("NO_PROXY", std::string("127.0.0.1"));
  // The reasons are worded alike on every system: they reach the user inside message 111.
  const struct {
    const char* what;
    LoopbackReply reply;
    std::string error;
    HttpFailure failure;
    long limitMs;
  } cases[] = {
      {"closed at once", LoopbackReply::Close(), "Empty reply from server", HttpFailure::BadReply,
       0},
      {"silent", LoopbackReply::NoAnswer(),
       "Operation timed out: nothing received for 500 milliseconds", HttpFailure::Stalled, 500},
      {"body shorter than announced",
       LoopbackReply::Raw("HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nshort"),
       "transfer closed with 45 bytes remaining to read", HttpFailure::BadReply, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server({c.reply});
    HttpRequest request;
    request.url = "http://" + server.HostPort() + "/upload.cgi";
    HttpResult result;
    // The second timeout value, 500, is the stall limit: the "silent" case names it in its message
    // and reports it in limitMs, while the other failures report 0.
    EXPECT_FALSE(HttpPerform(request, HttpTimeouts{2000, 500, 8000}, result));
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.limitMs, c.limitMs);
    // No stop callback is passed, so none of these failures may be reported as a cancellation.
    EXPECT_FALSE(result.cancelled);
  }
}

TEST(HttpClient, AClosedPortIsAConnectionFailureNamingHostAndPort) {
  test::ScopedEnv noProxy("no_proxy", std::string("127.0.0.1"));
  test::ScopedEnv noProxyUpper("NO_PROXY", std::string("127.0.0.1"));
  const int port = test::UnusedLoopbackPort();
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/command.cgi";
  HttpResult result;
  EXPECT_FALSE(HttpPerform(request, HttpTimeouts{2000, 500, 8000}, result));
  // Only the prefix is compared, because the text goes on with the time the attempt took, which
  // varies.
  EXPECT_EQ(result.error.rfind(
                "Failed to connect to 127.0.0.1 port " + std::to_string(port) + " after ", 0),
            0u)
      << result.error;
  EXPECT_EQ(result.failure, HttpFailure::NoConnection);
}

TEST(HttpClient, EveryFailureHasItsClassAndAnExchangeThatWentWellNone) {
  test::ScopedEnv noProxy("no_proxy", std::string("127.0.0.1"));
  test::ScopedEnv noProxyUpper("NO_PROXY", std::string("127.0.0.1"));
  // Proxy variables are cleared so the .invalid name is looked up by the client itself, and the
  // failure is NameNotFound rather than a proxy error.
  test::ScopedEnv proxy("http_proxy", std::nullopt);
  test::ScopedEnv proxyUpper("HTTP_PROXY", std::nullopt);
  test::ScopedEnv allProxy("all_proxy", std::nullopt);
  test::ScopedEnv allProxyUpper("ALL_PROXY", std::nullopt);

  // A name under .invalid is never given an address.
  HttpRequest unknown;
  unknown.url = "http://card.invalid/upload.cgi";
  HttpResult result;
  EXPECT_FALSE(HttpPerform(unknown, HttpTimeouts{2000, 500, 8000}, result));
  EXPECT_EQ(result.failure, HttpFailure::NameNotFound) << result.error;
  EXPECT_EQ(result.error, "Could not resolve host: card.invalid");

  // A stop asked for before anything moved.
  LoopbackHttpServer silent({LoopbackReply::NoAnswer()});
  HttpRequest request;
  request.url = "http://" + silent.HostPort() + "/upload.cgi";
  EXPECT_FALSE(
      HttpPerform(request, HttpTimeouts{2000, 5000, 8000}, result, {}, [] { return true; }));
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.failure, HttpFailure::Cancelled);

  // A time-out of the whole exchange, with its limit.
  LoopbackHttpServer slow(
      {LoopbackReply::Trickling(std::string(64, 'S'), std::chrono::milliseconds(100))});
  request.url = "http://" + slow.HostPort() + "/upload.cgi";
  // The 1500 ms stall limit is far above the 100 ms pacing of the trickled reply, so only the
  // fourth value, the 700 ms limit on the whole exchange, can end it, and limitMs reports it.
  EXPECT_FALSE(HttpPerform(request, HttpTimeouts{2000, 1500, 8000, 700}, result));
  EXPECT_EQ(result.failure, HttpFailure::TimedOut) << result.error;
  EXPECT_EQ(result.limitMs, 700);

  LoopbackHttpServer good({LoopbackReply::Status(200, "SUCCESS")});
  request.url = "http://" + good.HostPort() + "/upload.cgi";
  EXPECT_TRUE(HttpPerform(request, HttpTimeouts{2000, 500, 8000}, result)) << result.error;
  // The same result object held TimedOut from the call before, so a successful exchange must reset
  // failure to None.
  EXPECT_EQ(result.failure, HttpFailure::None);
}

}  // namespace
}  // namespace zab
