#include "support/LoopbackHttpServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <mutex>
#include <cstdlib>
#include <stdexcept>

namespace zab::test {
namespace {

// The few socket calls the server makes, on Winsock or on BSD sockets. Socket handles fit an int
// on both in practice.
#ifdef _WIN32
int NetSocket() {
  // Winsock must be started before the first socket is made; call_once does this only once even
  // when several servers open sockets from different threads.
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
  // Winsock handles are unsigned, so INVALID_SOCKET is mapped to -1, the value callers test with
  // fd < 0 on both platforms.
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}
void NetClose(int fd) { ::closesocket(static_cast<SOCKET>(fd)); }
int NetWaitReadable(int fd, int ms) {
  WSAPOLLFD p{static_cast<SOCKET>(fd), POLLRDNORM, 0};
  return ::WSAPoll(&p, 1, ms);
}
int NetAccept(int fd) {
  const SOCKET s = ::accept(static_cast<SOCKET>(fd), nullptr, nullptr);
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}
long NetRecv(int fd, char* buf, size_t n) {
  return ::recv(static_cast<SOCKET>(fd), buf, static_cast<int>(n), 0);
}
long NetSend(int fd, const char* buf, size_t n) {
  return ::send(static_cast<SOCKET>(fd), buf, static_cast<int>(n), 0);
}
void NetShutdownSending(int fd) { ::shutdown(static_cast<SOCKET>(fd), SD_SEND); }
using NetLength = int;
#else
// SOCK_CLOEXEC keeps the listener from being inherited by programs the tests start while it is
// open.
int NetSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
void NetClose(int fd) { ::close(fd); }
int NetWaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms);
}
int NetAccept(int fd) { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
long NetRecv(int fd, char* buf, size_t n) { return ::recv(fd, buf, n, 0); }
// MSG_NOSIGNAL makes a send to a client that hung up fail with an error instead of raising
// SIGPIPE, which would end the whole test program.
long NetSend(int fd, const char* buf, size_t n) { return ::send(fd, buf, n, MSG_NOSIGNAL); }
void NetShutdownSending(int fd) { ::shutdown(fd, SHUT_WR); }
using NetLength = socklen_t;
#endif

constexpr int kTickMs = 20;                // how often the loops look at the stop flag
constexpr size_t kRequestLimit = 8 << 20;  // no test sends more than this

// Used by the constructor as the listener's receive buffer when any scripted reply reads slowly,
// so the client soon fills the window and must wait for the server's reads.
constexpr int kSmallReceiveBuffer = 4096;

// `receiveBuffer` > 0: the accepted connections take their receive buffer (and so the window
// they offer the client) from the listener, set before it listens.
int OpenLoopbackListener(int& port, int receiveBuffer = 0) {
  int fd = NetSocket();
  if (fd < 0) throw std::runtime_error("socket failed");
  // SO_REUSEADDR is set before bind so that the address can be bound again while earlier
  // connections on it are still closing.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
  if (receiveBuffer > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                 sizeof receiveBuffer);
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free ephemeral port; getsockname below reads back which one it
  // chose.
  addr.sin_port = 0;
  // The backlog of 8 holds connections that the single serving thread has not accepted yet.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    NetClose(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  NetLength len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Content-Length of a complete header block (0 when absent).
size_t ContentLength(const std::string& head) {
  // The header block is lowercased so that the header name matches in any case; the search needs
  // the CRLF before the name, which the status line or an earlier header supplies.
  std::string lower;
  for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  // 17 is the length of "\r\ncontent-length:", so parsing starts right after the colon; strtoull
  // skips the space and stops at the CR, e.g. "Content-Length: 42\r\n" gives 42, and a value with
  // no digits gives 0.
  return static_cast<size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

// True once `data` holds a whole request: the header block and as many body bytes as announced.
bool RequestComplete(const std::string& data) {
  // With the blank line found at index end, the body starts at end + 4, and the header block
  // passed on keeps the last header's CRLF. E.g. end = 34 with Content-Length: 5 is complete at 43
  // bytes.
  size_t end = data.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  return data.size() >= end + 4 + ContentLength(data.substr(0, end + 2));
}

}  // namespace

LoopbackReply LoopbackReply::Status(int status, const std::string& body) {
  // The reason phrase is only ever OK (status below 400) or Error. Content-Length is the body's
  // byte count, e.g. Status(404, "gone") announces 4.
  std::string raw =
      "HTTP/1.0 " + std::to_string(status) + (status < 400 ? " OK" : " Error") +
      "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  LoopbackReply reply = Of(Kind::Answer);
  reply.raw = raw;
  return reply;
}

LoopbackReply LoopbackReply::Trickling(const std::string& body, std::chrono::milliseconds pause) {
  LoopbackReply reply;
  reply.kind = Kind::Trickle;
  // The headers announce the whole body's length at once; only the body waits in trickle.
  reply.raw = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n";
  reply.trickle = body;
  reply.pause = pause;
  return reply;
}

// Only readChunk and pause change, so any kind of reply can be wrapped; on a Trickle reply the
// same pause also spaces the body's bytes.
LoopbackReply LoopbackReply::SlowReader(LoopbackReply reply, size_t chunk,
                                        std::chrono::milliseconds pause) {
  reply.readChunk = chunk;
  reply.pause = pause;
  return reply;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<LoopbackReply> replies,
                                       std::chrono::milliseconds lifetime)
    : replies_(std::move(replies)), deadline_(std::chrono::steady_clock::now() + lifetime) {
  // One slow reader anywhere in the script shrinks the receive buffer for every connection,
  // because all accepted sockets take it from the one listener.
  bool slowReader = false;
  for (const LoopbackReply& reply : replies_) slowReader = slowReader || reply.readChunk > 0;
  listenFd_ = OpenLoopbackListener(port_, slowReader ? kSmallReceiveBuffer : 0);
  // The thread starts only after listenFd_ and port_ are set, so Run never sees the listener
  // unopened.
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag is raised before the join so that Run and Serve, which check it every tick, end soon;
  // the listener is closed only once the thread can no longer use it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) NetClose(listenFd_);
}

std::string LoopbackHttpServer::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpServer::Requests() const {
  // Serve appends from the server thread, so the copy is taken under the mutex.
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Run() {
  // Counts every accepted connection, including those beyond the script, which are closed without
  // being read or answered.
  size_t served = 0;
  while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
    // A timeout or poll error just loops back, so the stop flag and the deadline are checked at
    // least once per tick.
    if (NetWaitReadable(listenFd_, kTickMs) <= 0) continue;
    int fd = NetAccept(listenFd_);
    if (fd < 0) continue;
    if (served < replies_.size()) {
      Serve(fd, replies_[served]);
    }
    ++served;
    NetClose(fd);
  }
}

void LoopbackHttpServer::Serve(int fd, const LoopbackReply& reply) {
  std::string data;
  char buf[65536];
  while (!stop_ && std::chrono::steady_clock::now() < deadline_ && !RequestComplete(data) &&
         data.size() < kRequestLimit) {
    if (NetWaitReadable(fd, kTickMs) <= 0) continue;
    // A slow reader takes at most readChunk bytes per read, capped at the buffer's size; any other
    // reply takes as much as the buffer holds.
    const size_t want = reply.readChunk > 0 ? std::min(reply.readChunk, sizeof buf) : sizeof buf;
    const long n = NetRecv(fd, buf, want);
    if (n <= 0) break;  // the client gave up or closed
    data.append(buf, static_cast<size_t>(n));
    const auto next = std::chrono::steady_clock::now() + reply.pause;
    // Only slow readers pause between reads; the sleep is split into ticks so that a stopping
    // server is not held up.
    while (reply.readChunk > 0 && !stop_ && std::chrono::steady_clock::now() < next) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request is recorded even when incomplete (the client closed or time ran out), so a test
    // sees what did arrive.
    requests_.push_back(data);
  }
  switch (reply.kind) {
    case LoopbackReply::Kind::Answer: {
      size_t sent = 0;
      // A send may take only part of the buffer, so this loops until all of raw is sent or the
      // connection fails; shutting down sending then marks the end of the answer.
      while (sent < reply.raw.size()) {
        const long n = NetSend(fd, reply.raw.data() + sent, reply.raw.size() - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      NetShutdownSending(fd);
      break;
    }
    // Nothing is sent: Run's close of the connection is the whole answer.
    case LoopbackReply::Kind::CloseEarly: break;
    case LoopbackReply::Kind::Trickle: {
      // The headers go out in one send; a short send counts as a closed connection and no body
      // byte follows.
      bool open =
          NetSend(fd, reply.raw.data(), reply.raw.size()) == static_cast<long>(reply.raw.size());
      for (size_t i = 0; open && i < reply.trickle.size(); ++i) {
        // Waits in ticks so that a stopping server or a client that hung up ends it soon.
        const auto next = std::chrono::steady_clock::now() + reply.pause;
        while (open && !stop_ && std::chrono::steady_clock::now() < next) {
          // Data that polls readable but reads as end of stream or an error means the client hung
          // up; any bytes it did send are read and dropped.
          if (NetWaitReadable(fd, kTickMs) > 0 && NetRecv(fd, buf, sizeof buf) <= 0) open = false;
        }
        // The deadline is checked after each pause, so the trickle stops at the first byte due
        // after it.
        if (stop_ || std::chrono::steady_clock::now() >= deadline_) open = false;
        if (open) open = NetSend(fd, &reply.trickle[i], 1) == 1;
      }
      NetShutdownSending(fd);
      break;
    }
    case LoopbackReply::Kind::Silent:
      // Hold the connection until the client hangs up or the server stops.
      while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
        if (NetWaitReadable(fd, kTickMs) <= 0) continue;
        if (NetRecv(fd, buf, sizeof buf) <= 0) break;
      }
      break;
  }
}

// The listener is opened only to learn a free port and is closed at once, leaving the port free
// for a test to expect refusals on.
int UnusedLoopbackPort() {
  int port = 0;
  int fd = OpenLoopbackListener(port);
  NetClose(fd);
  return port;
}

}  // namespace zab::test
