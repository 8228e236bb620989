#pragma once
// A small HTTP client over libcurl: one request per call, in a session of its own that is opened
// at its start and closed at its end. The proxy settings of the environment (http_proxy,
// no_proxy, ...) apply; only plain http is spoken and redirects are not followed.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zab {

// How long a request may take. A card that is out of reach must not freeze the tool, and one that
// accepts a connection but never answers must not either.
struct HttpTimeouts {
  long connectMs = 10000;   // no connection within this time: failure
  long stallMs = 15000;     // no byte moved in either direction for this long: failure
  long totalMs = 300000;    // upper bound for the whole exchange
};

struct HttpRequest {
  std::string url;
  bool post = false;
  bool http10 = false;               // request line with HTTP/1.0 instead of HTTP/1.1
  std::vector<std::string> headers;  // added lines; "Name:" alone drops a line curl would add
  std::string body;                  // sent as it is (POST only)
  size_t answerLimit = 64 * 1024;    // the answer is read up to this many bytes, the rest left
};

struct HttpResult {
  long status = 0;     // the answer's status code, 0 when none arrived
  std::string answer;  // the first answerLimit bytes of the answer body
  std::string error;   // the client's description of a failure (when Perform returned false)
};

// Bytes done and total of the transfer that matters (the body sent for a POST, the answer for a
// GET); total is 0 while unknown.
using HttpProgress = std::function<void(long long done, long long total)>;

// The user-agent string of every request.
inline constexpr char kHttpUserAgent[] = "ZabCompiler";

// Runs one request. True when the exchange completed (whatever the status code); false when the
// client failed (no connection, name not resolved, time-out, send or read failure), with
// result.error set.
bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress = {});

}  // namespace zab
