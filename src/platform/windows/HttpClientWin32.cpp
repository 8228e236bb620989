// The HTTP client on Windows, spoken over Winsock by the tool itself: the card gets the very bytes
// it gets from the other systems' client (request line, header lines and their order), the same
// proxy rules from the environment apply, and a failure is described in the same words.
//
// The stall watch and the answer clock count a body byte as taken once it was handed to the
// socket: Winsock cannot tell how much of its send buffer the peer has acknowledged, so the buffer
// is kept small (kSendBuffer) and the difference with it; bytes go out without waiting to be
// gathered (TCP_NODELAY, as the other systems' client does), so the small buffer drains at once.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/Ascii.h"
#include "platform/HttpClient.h"
#include "platform/HttpFailureTexts.h"
#include "platform/windows/HttpRequestLines.h"

namespace zab {
namespace {

using Clock = std::chrono::steady_clock;

// The request head: the request line, the header lines and the empty line that ends them.
std::string RequestHead(const HttpRequest& request, const Url& url, bool viaProxy) {
  std::string head = request.post ? "POST " : "GET ";
  head += viaProxy ? request.url : url.target;
  head += request.http10 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n";
  for (const std::string& line : RequestLines(request, url, viaProxy)) head += line + "\r\n";
  head += "\r\n";
  return head;
}

void StartWinsockOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

struct Socket {
  SOCKET s = INVALID_SOCKET;
  ~Socket() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
};

// How often a wait looks up: a request to stop is honoured within this.
constexpr long long kPollMs = 100;

// The socket's send buffer, and the most handed to it at once (Winsock takes one call's bytes
// whole even past the buffer's size).
constexpr int kSendBuffer = 4 * 1024;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class Exchange {
 public:
  Exchange(const HttpTimeouts& timeouts, HttpResult& result, const HttpProgress& progress,
           const HttpCancelled& cancelled, bool post, size_t limit)
      : timeouts_(timeouts),
        result_(result),
        report_(progress),
        cancelled_(cancelled),
        post_(post),
        limit_(limit) {}

  bool Run(const HttpRequest& request);

 private:
  bool Connect(const std::string& host, const std::string& port);
  // Waits until the socket can be written (or read); false with result_.error set on a time-out.
  bool Wait(bool forWriting);
  bool SendAll(const std::string& bytes, bool isBody);
  bool ReadAnswer();
  // Ends the exchange as failed: its class, the words, and the limit that ran out, if one did.
  void Fail(HttpFailure failure, std::string words, long limitMs = 0) {
    result_.failure = failure;
    result_.error = std::move(words);
    result_.limitMs = limitMs;
  }

  const HttpTimeouts& timeouts_;
  HttpResult& result_;
  ProgressRelay report_;
  const HttpCancelled& cancelled_;
  bool post_;
  size_t limit_;
  Socket socket_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastMovement_ = Clock::now();
  long long received_ = 0;
  std::string location_;    // the answer's Location line, as written
  bool sending_ = true;     // the request is not yet all with the peer
  bool answerDue_ = false;  // it is: the answer clock runs from answerSince_
  Clock::time_point answerSince_{};
};

bool Exchange::Connect(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    Fail(HttpFailure::NameNotFound, http_failure::HostNotResolved(host));
    return false;
  }
  bool connected = false;
  bool timedOut = false;
  for (addrinfo* a = found; a && !connected && !timedOut; a = a->ai_next) {
    Socket s;
    s.s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s.s == INVALID_SOCKET) continue;
    u_long nonBlocking = 1;
    ioctlsocket(s.s, FIONBIO, &nonBlocking);
    const int sendBuffer = kSendBuffer;
    setsockopt(s.s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer),
               sizeof sendBuffer);
    const BOOL noDelay = TRUE;
    setsockopt(s.s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
    if (connect(s.s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0 &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
      continue;
    }
    int ready = 0;
    fd_set writable, failed;
    for (;;) {  // in short waits, so that a request to stop is honoured while connecting
      if (cancelled_ && cancelled_()) {
        result_.cancelled = true;
        Fail(HttpFailure::Cancelled, http_failure::Cancelled());
        freeaddrinfo(found);
        return false;
      }
      const long long left = timeouts_.connectMs - MsSince(start_);
      if (left <= 0) break;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s.s, &writable);
      FD_SET(s.s, &failed);
      const long long wait = std::min(left, kPollMs);
      timeval tv{static_cast<long>(wait / 1000), static_cast<long>(wait % 1000 * 1000)};
      ready = select(0, nullptr, &writable, &failed, &tv);
      if (ready != 0) break;
    }
    if (ready == 0) {
      timedOut = true;
    } else if (ready > 0 && FD_ISSET(s.s, &writable)) {
      connected = true;
      socket_.s = s.s;
      s.s = INVALID_SOCKET;
    }
  }
  freeaddrinfo(found);
  if (connected) {
    lastMovement_ = Clock::now();
    return true;
  }
  if (timedOut) {
    Fail(HttpFailure::TimedOut, http_failure::ConnectTimedOut(MsSince(start_)),
         timeouts_.connectMs);
  } else {
    Fail(HttpFailure::NoConnection, http_failure::CannotConnect(host, port, MsSince(start_)));
  }
  return false;
}

bool Exchange::Wait(bool forWriting) {
  for (;;) {
    const long long stallLeft = timeouts_.stallMs - MsSince(lastMovement_);
    const long long totalLeft = timeouts_.totalMs - MsSince(start_);
    if (totalLeft <= 0) {
      Fail(HttpFailure::TimedOut, http_failure::TimedOut(MsSince(start_), received_),
           timeouts_.totalMs);
      return false;
    }
    if (cancelled_ && cancelled_()) {
      result_.cancelled = true;
      Fail(HttpFailure::Cancelled, http_failure::Cancelled());
      return false;
    }
    const long long answerLeft =
        answerDue_ ? timeouts_.answerMs - MsSince(answerSince_) : timeouts_.answerMs;
    if (answerLeft <= 0) {
      Fail(HttpFailure::TimedOut, http_failure::AnswerLate(timeouts_.answerMs), timeouts_.answerMs);
      return false;
    }
    if (stallLeft <= 0) {
      Fail(HttpFailure::Stalled, http_failure::Stalled(sending_, timeouts_.stallMs),
           timeouts_.stallMs);
      return false;
    }
    const long long wait = std::min({stallLeft, totalLeft, answerLeft, kPollMs});
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket_.s, &set);
    timeval tv{static_cast<long>(wait / 1000), static_cast<long>(wait % 1000 * 1000)};
    const int ready = forWriting ? select(0, nullptr, &set, nullptr, &tv)
                                 : select(0, &set, nullptr, nullptr, &tv);
    if (ready > 0) return true;
    if (ready < 0) {
      Fail(HttpFailure::ConnectionReset, http_failure::ConnectionReset(forWriting));
      return false;
    }
  }
}

bool Exchange::SendAll(const std::string& bytes, bool isBody) {
  const long long total = static_cast<long long>(bytes.size());
  size_t done = 0;
  if (isBody) report_(0, total);
  while (done < bytes.size()) {
    if (!Wait(true)) return false;
    const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - done, kSendBuffer));
    const int put = send(socket_.s, bytes.data() + done, chunk, 0);
    if (put == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      Fail(HttpFailure::ConnectionReset, http_failure::ConnectionReset(true));
      return false;
    }
    done += static_cast<size_t>(put);
    lastMovement_ = Clock::now();
    if (isBody) report_(static_cast<long long>(done), total);
  }
  return true;
}

bool Exchange::ReadAnswer() {
  std::string head;
  std::string body;
  location_.clear();
  bool headDone = false;
  bool chunked = false;
  long long contentLength = -1;
  char buffer[16 * 1024];
  for (;;) {
    if (headDone && !chunked && contentLength >= 0 &&
        static_cast<long long>(body.size()) >= contentLength) {
      break;
    }
    if (headDone && !chunked && body.size() >= limit_) break;  // the caller has all it looks at
    if (!Wait(false)) return false;
    const int got = recv(socket_.s, buffer, sizeof buffer, 0);
    if (got == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      Fail(HttpFailure::ConnectionReset, http_failure::ConnectionReset(false));
      return false;
    }
    if (got == 0) {
      if (!headDone) {
        Fail(HttpFailure::BadReply, http_failure::NoReply(head.empty()));
        return false;
      }
      if (contentLength >= 0 && static_cast<long long>(body.size()) < contentLength &&
          body.size() < limit_) {
        Fail(HttpFailure::BadReply,
             http_failure::AnswerCut(contentLength - static_cast<long long>(body.size())));
        return false;
      }
      break;
    }
    received_ += got;
    lastMovement_ = Clock::now();
    if (headDone) {
      body.append(buffer, static_cast<size_t>(got));
    } else {
      head.append(buffer, static_cast<size_t>(got));
      const size_t end = head.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      body = head.substr(end + 4);
      head.resize(end + 2);
      headDone = true;
      // "HTTP/1.x NNN reason"
      const size_t space = head.find(' ');
      if (head.compare(0, 5, "HTTP/") != 0 || space == std::string::npos) {
        Fail(HttpFailure::BadReply, "Unsupported HTTP version in response");
        return false;
      }
      result_.status = std::strtol(head.c_str() + space + 1, nullptr, 10);
      size_t line = head.find("\r\n") + 2;
      while (line < head.size()) {
        const size_t next = head.find("\r\n", line);
        const std::string field = head.substr(line, next - line);
        const std::string name = HeaderName(field);
        std::string value = field.substr(std::min(field.size(), field.find(':') + 1));
        value.erase(0, value.find_first_not_of(" \t"));
        if (name == "content-length") contentLength = std::strtoll(value.c_str(), nullptr, 10);
        if (name == "location") {
          value.erase(value.find_last_not_of(" \t") + 1);
          location_ = value;
        }
        if (name == "transfer-encoding" && LowerAscii(value).find("chunked") != std::string::npos) {
          chunked = true;
        }
        line = next + 2;
      }
    }
    if (!post_) report_(static_cast<long long>(body.size()), std::max(0LL, contentLength));
    if (chunked && body.find("\r\n0\r\n") != std::string::npos) break;
    if (chunked && body.compare(0, 3, "0\r\n") == 0) break;
  }
  if (chunked) {
    std::string plain;
    size_t at = 0;
    while (at < body.size()) {
      const size_t lineEnd = body.find("\r\n", at);
      if (lineEnd == std::string::npos) break;
      const size_t size = std::strtoul(body.c_str() + at, nullptr, 16);
      if (size == 0) break;
      plain.append(body, lineEnd + 2, size);
      at = lineEnd + 2 + size + 2;
    }
    body.swap(plain);
  }
  if (body.size() > limit_) body.resize(limit_);
  result_.answer = body;
  return true;
}

bool Exchange::Run(const HttpRequest& request) {
  Route route;
  if (!RouteFor(request.url, route, result_.error)) {
    result_.failure = HttpFailure::Other;
    return false;
  }
  if (!Connect(route.peer.host, route.peer.port)) return false;
  if (!SendAll(RequestHead(request, route.url, route.viaProxy), false)) return false;
  if (request.post && !SendAll(request.body, true)) return false;
  sending_ = false;
  answerDue_ = true;
  answerSince_ = Clock::now();
  if (!ReadAnswer()) return false;
  // Where a redirect points, made absolute against the request (it is not followed).
  if (result_.status >= 300 && result_.status < 400 && !location_.empty()) {
    result_.location = AbsoluteLocation(route.url, location_);
  }
  // The peer answered, so it has taken the whole body.
  if (request.post) {
    const long long size = static_cast<long long>(request.body.size());
    report_(size, size);
  }
  return true;
}

}  // namespace

bool HttpPerform(const HttpRequest& request, const HttpTimeouts& timeouts, HttpResult& result,
                 const HttpProgress& progress, const HttpCancelled& cancelled) {
  StartWinsockOnce();
  result = HttpResult{};
  Exchange exchange(timeouts, result, progress, cancelled, request.post, request.answerLimit);
  return exchange.Run(request);
}

}  // namespace zab
