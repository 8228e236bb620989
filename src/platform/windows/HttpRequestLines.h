#pragma once
// What both Windows HTTP clients make of a request before they speak to the card: the address
// taken apart, the proxy the environment names for it and whom to connect to, and the header lines
// in the order the other systems' client sends them; and, after, where a redirect points and the
// progress passed on.

#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace zab {

struct Url {
  std::string host;
  std::string port = "80";
  bool portGiven = false;
  std::string target;  // path and query, "/" at least
};

// Takes an http:// address apart into a fresh `out`; false with `error` in the other systems'
// client's words.
bool ParseUrl(const std::string& url, Url& out, std::string& error);

// The proxy for `host` from http_proxy, unless no_proxy (or NO_PROXY) names the host: "*", the
// host itself or a domain it belongs to. Empty: no proxy.
std::string ProxyFor(const std::string& host);

// The request's address taken apart and whom to connect to: the proxy from the environment, or
// the address's own host.
struct Route {
  Url url;
  Url peer;
  bool viaProxy = false;
};

// False with `error` in the other systems' client's words when the address or the proxy cannot be
// read. A proxy named without a port is reached on 1080.
bool RouteFor(const std::string& address, Route& route, std::string& error);

// Where a redirect's Location line points, made absolute against the request's address.
std::string AbsoluteLocation(const Url& url, const std::string& location);

// Passes a transfer's progress on to the caller's callback, leaving out a call that repeats the
// one before.
class ProgressRelay {
 public:
  explicit ProgressRelay(const HttpProgress& progress) : progress_(progress) {}
  void operator()(long long done, long long total);

 private:
  const HttpProgress& progress_;
  long long lastDone_ = -1;
  long long lastTotal_ = -1;
};

// A header line's name in lower case ("Content-Length: 3" -> "content-length").
std::string HeaderName(const std::string& line);

// The request's header lines, without line ends: the built-in lines a custom line of the same name
// does not replace, the custom lines that carry a value, and for a POST the body's length and type.
std::vector<std::string> RequestLines(const HttpRequest& request, const Url& url, bool viaProxy);

}  // namespace zab
