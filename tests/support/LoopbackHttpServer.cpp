#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace zab::test {
namespace {

constexpr int kTickMs = 20;                 // how often the loops look at the stop flag
constexpr size_t kRequestLimit = 8 << 20;  // no test sends more than this

constexpr int kSmallReceiveBuffer = 4096;

// `receiveBuffer` > 0: the accepted connections take their receive buffer (and so the window
// they offer the client) from the listener, set before it listens.
int OpenLoopbackListener(int& port, int receiveBuffer = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (receiveBuffer > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Content-Length of a complete header block (0 when absent).
size_t ContentLength(const std::string& head) {
  std::string lower;
  for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

// True once `data` holds a whole request: the header block and as many body bytes as announced.
bool RequestComplete(const std::string& data) {
  size_t end = data.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  return data.size() >= end + 4 + ContentLength(data.substr(0, end + 2));
}

}  // namespace

LoopbackReply LoopbackReply::Status(int status, const std::string& body) {
  std::string raw = "HTTP/1.0 " + std::to_string(status) + (status < 400 ? " OK" : " Error") +
                    "\r\nContent-Type: text/plain\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body;
  LoopbackReply reply = Of(Kind::Answer);
  reply.raw = raw;
  return reply;
}

LoopbackReply LoopbackReply::Trickling(const std::string& body, std::chrono::milliseconds pause) {
  LoopbackReply reply;
  reply.kind = Kind::Trickle;
  reply.raw = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n";
  reply.trickle = body;
  reply.pause = pause;
  return reply;
}

LoopbackReply LoopbackReply::SlowReader(LoopbackReply reply, size_t chunk,
                                        std::chrono::milliseconds pause) {
  reply.readChunk = chunk;
  reply.pause = pause;
  return reply;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<LoopbackReply> replies,
                                       std::chrono::milliseconds lifetime)
    : replies_(std::move(replies)), deadline_(std::chrono::steady_clock::now() + lifetime) {
  bool slowReader = false;
  for (const LoopbackReply& reply : replies_) slowReader = slowReader || reply.readChunk > 0;
  listenFd_ = OpenLoopbackListener(port_, slowReader ? kSmallReceiveBuffer : 0);
  thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LoopbackHttpServer::HostPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Run() {
  size_t served = 0;
  while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (served < replies_.size()) {
      Serve(fd, replies_[served]);
    }
    ++served;
    ::close(fd);
  }
}

void LoopbackHttpServer::Serve(int fd, const LoopbackReply& reply) {
  std::string data;
  char buf[65536];
  while (!stop_ && std::chrono::steady_clock::now() < deadline_ && !RequestComplete(data) &&
         data.size() < kRequestLimit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    const size_t want = reply.readChunk > 0 ? std::min(reply.readChunk, sizeof buf) : sizeof buf;
    ssize_t n = ::recv(fd, buf, want, 0);
    if (n <= 0) break;  // the client gave up or closed
    data.append(buf, static_cast<size_t>(n));
    const auto next = std::chrono::steady_clock::now() + reply.pause;
    while (reply.readChunk > 0 && !stop_ && std::chrono::steady_clock::now() < next) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(data);
  }
  switch (reply.kind) {
    case LoopbackReply::Kind::Answer: {
      size_t sent = 0;
      while (sent < reply.raw.size()) {
        ssize_t n = ::send(fd, reply.raw.data() + sent, reply.raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(fd, SHUT_WR);
      break;
    }
    case LoopbackReply::Kind::CloseEarly:
      break;
    case LoopbackReply::Kind::Trickle: {
      bool open = ::send(fd, reply.raw.data(), reply.raw.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(reply.raw.size());
      for (size_t i = 0; open && i < reply.trickle.size(); ++i) {
        // Waits in ticks so that a stopping server or a client that hung up ends it soon.
        const auto next = std::chrono::steady_clock::now() + reply.pause;
        while (open && !stop_ && std::chrono::steady_clock::now() < next) {
          pollfd p{fd, POLLIN, 0};
          if (::poll(&p, 1, kTickMs) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) open = false;
        }
        if (stop_ || std::chrono::steady_clock::now() >= deadline_) open = false;
        if (open) open = ::send(fd, &reply.trickle[i], 1, MSG_NOSIGNAL) == 1;
      }
      ::shutdown(fd, SHUT_WR);
      break;
    }
    case LoopbackReply::Kind::Silent:
      // Hold the connection until the client hangs up or the server stops.
      while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kTickMs) <= 0) continue;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) break;
      }
      break;
  }
}

int UnusedLoopbackPort() {
  int port = 0;
  int fd = OpenLoopbackListener(port);
  ::close(fd);
  return port;
}

}  // namespace zab::test
