#include "platform/windows/HttpRequestLines.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Ascii.h"

namespace zab {

bool ParseUrl(const std::string& url, Url& out, std::string& error) {
  out = Url{};  // nothing of an address read before stays (a port the new one does not name)
  const std::string scheme = "http://";
  if (LowerAscii(url.substr(0, scheme.size())) != scheme) {
    error = "Protocol \"" + url.substr(0, url.find(':')) + "\" not supported";
    return false;
  }
  const size_t hostStart = scheme.size();
  const size_t pathStart = url.find_first_of("/?", hostStart);
  const std::string authority = url.substr(
      hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  const size_t colon = authority.rfind(':');
  out.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    out.port = authority.substr(colon + 1);
    out.portGiven = true;
    // The length test comes before stol, so the conversion never sees more than five digits.
    // "99999" passes the length test but fails the range test, and a trailing colon gives an empty
    // port, which is refused.
    if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos ||
        out.port.size() > 5 || std::stol(out.port) > 65535) {
      error = "Port number was not a decimal number between 0 and 65535";
      return false;
    }
  }
  if (out.host.empty()) {
    error = "No host part in the URL";
    return false;
  }
  out.target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  if (out.target[0] == '?') out.target = "/" + out.target;
  return true;
}

std::string ProxyFor(const std::string& host) {
  const char* proxy = std::getenv("http_proxy");
  if (!proxy || !*proxy) return {};
  const char* noProxy = std::getenv("no_proxy");
  // The lower-case variable is read first, and an empty one falls through to NO_PROXY.
  if (!noProxy || !*noProxy) noProxy = std::getenv("NO_PROXY");
  if (noProxy) {
    const std::string list = noProxy;
    const std::string name = LowerAscii(host);
    size_t start = 0;
    // The bound `<=` lets the text after the last comma be checked. An empty entry, as in "a,", is
    // skipped by the emptiness test.
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      std::string entry = list.substr(start, end - start);
      entry.erase(0, entry.find_first_not_of(' '));
      entry.erase(entry.find_last_not_of(' ') + 1);
      if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
      entry = LowerAscii(entry);
      if (entry == "*") return {};
      // An entry matches the host itself or a dotted suffix of it: "b.org" matches "b.org" and
      // "x.b.org" but not "xb.org". A leading dot in the entry was already dropped, so ".b.org"
      // behaves the same.
      if (!entry.empty() &&
          (name == entry || (name.size() > entry.size() &&
                             name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
                             name[name.size() - entry.size() - 1] == '.'))) {
        return {};
      }
      start = end + 1;
    }
  }
  return proxy;
}

bool RouteFor(const std::string& address, Route& route, std::string& error) {
  if (!ParseUrl(address, route.url, error)) return false;
  const std::string proxy = ProxyFor(route.url.host);
  route.viaProxy = !proxy.empty();
  // The peer starts as the address itself, so a direct connection uses the address's own host and
  // port.
  route.peer = route.url;
  if (!route.viaProxy) return true;
  const std::string proxyUrl = proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
  if (!ParseUrl(proxyUrl, route.peer, error)) return false;
  // ParseUrl has left its default "80" in the peer, which is replaced here.
  if (!route.peer.portGiven) route.peer.port = "1080";  // the proxy port when none is named
  return true;
}

std::string AbsoluteLocation(const Url& url, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  // The origin carries the port only when the address wrote one.
  const std::string origin = "http://" + url.host + (url.portGiven ? ":" + url.port : "");
  if (location[0] == '/') return origin + location;
  const std::string path = url.target.substr(0, url.target.find('?'));
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

void ProgressRelay::operator()(long long done, long long total) {
  // Both last values start at -1, so the first report always passes through, provided a callback
  // is set.
  if (!progress_ || (done == lastDone_ && total == lastTotal_)) return;
  lastDone_ = done;
  lastTotal_ = total;
  progress_(done, total);
}

std::string HeaderName(const std::string& line) {
  // A line without a colon yields the whole line in lower case.
  return LowerAscii(line.substr(0, line.find(':')));
}

std::vector<std::string> RequestLines(const HttpRequest& request, const Url& url, bool viaProxy) {
  // Names are compared in lower case, so a custom "HOST: x" replaces the built-in Host line.
  auto overridden = [&](const std::string& name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const std::string& line) { return HeaderName(line) == name; });
  };
  std::vector<std::string> lines;
  if (!overridden("host")) {
    lines.push_back("Host: " + url.host + (url.portGiven ? ":" + url.port : ""));
  }
  if (!overridden("user-agent")) lines.push_back(std::string("User-Agent: ") + kHttpUserAgent);
  if (!overridden("accept")) lines.push_back("Accept: */*");
  // Only proxied requests that are not HTTP/1.0 get this line.
  if (viaProxy && !request.http10 && !overridden("proxy-connection")) {
    lines.push_back("Proxy-Connection: Keep-Alive");
  }
  for (const std::string& line : request.headers) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // A line with an empty value still counts in `overridden`, so "Accept:" removes the built-in
    // Accept line and sends none.
    if (line.find_first_not_of(' ', colon + 1) == std::string::npos) continue;  // drops only
    lines.push_back(line);
  }
  if (request.post) {
    if (!overridden("content-length")) {
      // The length is the body's size in bytes.
      lines.push_back("Content-Length: " + std::to_string(request.body.size()));
    }
    if (!overridden("content-type")) {
      lines.push_back("Content-Type: application/x-www-form-urlencoded");
    }
  }
  return lines;
}

}  // namespace zab
