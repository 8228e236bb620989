#pragma once
// A small HTTP client: one request per call, in a session of its own that is opened at its start
// and closed at its end. Over libcurl here; on Windows over Winsock (the default, which can keep
// its send buffer small enough to see what the card took) or WinHTTP (ZAB_HTTP_WINSOCK=OFF). The
// proxy settings of the environment (http_proxy, no_proxy, ...) apply; only plain http is spoken
// and redirects are not followed. The failure texts are in platform/HttpFailureTexts.h.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zab {

// How long a request may take. A card that is out of reach must not freeze the tool, and one that
// accepts a connection but never answers must not either.
struct HttpTimeouts {
  long connectMs = 10000;  // no connection within this time: failure
  // Nothing moved for this long: failure. Sent bytes count once the peer has taken them, not
  // when they went into this side's socket buffer, so a slow link that keeps moving is not cut.
  long stallMs = 15000;
  long totalMs = 300000;  // upper bound for the whole exchange
  // Once the peer has taken the whole request, the whole answer must have arrived within this
  // time: the card's answer is a few hundred bytes, and one that trickles in is given up.
  long answerMs = 30000;
};

struct HttpRequest {
  std::string url;
  bool post = false;
  bool http10 = false;               // request line with HTTP/1.0 instead of HTTP/1.1
  std::vector<std::string> headers;  // added lines; "Name:" alone drops a line curl would add
  std::string body;                  // sent as it is (POST only)
  size_t answerLimit = 64 * 1024;    // the answer is read up to this many bytes, the rest left
};

// What kind of failure ended an exchange, the same for every client: what a person is told (in
// their language) rests on it, while `error` keeps the client's exact words for the command line.
enum class HttpFailure {
  None,             // the exchange completed (whatever the status code)
  NoConnection,     // the peer refused the connection or could not be reached
  NameNotFound,     // the host name could not be resolved
  TimedOut,         // a time limit ran out: connecting, the whole exchange, or the answer
  Stalled,          // nothing moved for the stall time: the peer stopped taking or sending
  ConnectionReset,  // the connection broke off while bytes were being sent or read
  BadReply,         // no answer, one that is not HTTP, or one cut short
  Cancelled,        // the caller asked to stop
  Other,            // anything else (a malformed address, out of memory, ...)
};

struct HttpResult {
  long status = 0;         // the answer's status code, 0 when none arrived
  std::string location;    // where a redirect answer points (it is not followed); else empty
  std::string answer;      // the first answerLimit bytes of the answer body
  std::string error;       // the client's description of a failure (when Perform returned false)
  bool cancelled = false;  // the exchange was ended because the caller asked for it
  HttpFailure failure = HttpFailure::None;  // set whenever Perform returned false
  // For TimedOut and Stalled: the limit that ran out, in milliseconds (of HttpTimeouts).
  long limitMs = 0;
};

// Bytes done and total of the transfer that matters (the body sent for a POST, the answer for a
// GET); total is 0 while unknown.
using HttpProgress = std::function<void(long long done, long long total)>;
// Asked about once a second at least, and more often while bytes move: true ends the exchange.
using HttpCancelled = std::function<bool()>;

// The user-agent string of every request.
inline constexpr char kHttpUserAgent[] = "ZabCompiler";

// Runs one request. True when the exchange completed (whatever the status code); false when the
// client failed (no connection, name not resolved, time-out, send or read failure), with
// result.error and result.failure set, or when `cancelled` asked to stop (result.cancelled set,
// failure Cancelled). For a POST the
// progress counts the body bytes the peer has taken.
bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress = {}, const HttpCancelled& cancelled = {});

}  // namespace zab
