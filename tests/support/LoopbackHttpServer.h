#pragma once
// A real HTTP server on 127.0.0.1 for the transfer tests: it runs on a thread of its own, takes
// one connection per scripted reply, records every request's raw bytes exactly as they arrived
// and then answers as scripted. Everything it does is bounded in time, so a test that goes wrong
// ends instead of hanging.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zab::test {

struct LoopbackReply {
  enum class Kind {
    Answer,      // send `raw` (a whole HTTP answer), then close
    CloseEarly,  // close the connection without answering
    Silent,      // keep the connection open and never answer (until the server stops)
    Trickle,     // send `raw`, then one more byte of `trickle` every `pause`, then close
  };
  Kind kind = Kind::Answer;
  std::string raw;
  std::string trickle;
  std::chrono::milliseconds pause{0};
  // A slow receiver: when set, the request is read `readChunk` bytes at a time with `pause`
  // between the reads, through a small receive buffer, so the client's bytes are taken slowly.
  size_t readChunk = 0;

  // An HTTP/1.0 answer with the status, a Content-Length and the body.
  static LoopbackReply Status(int status, const std::string& body);
  // `raw` as it is: a whole HTTP answer, well formed or not.
  static LoopbackReply Raw(const std::string& raw) {
    LoopbackReply reply;
    reply.raw = raw;
    return reply;
  }
  static LoopbackReply Close() { return Of(Kind::CloseEarly); }
  static LoopbackReply NoAnswer() { return Of(Kind::Silent); }
  static LoopbackReply Of(Kind kind) {
    LoopbackReply reply;
    reply.kind = kind;
    return reply;
  }
  // The status line and headers of a 200 answer at once, its `body` one byte per `pause`.
  static LoopbackReply Trickling(const std::string& body, std::chrono::milliseconds pause);
  // `reply`, after reading the request `chunk` bytes per `pause`.
  static LoopbackReply SlowReader(LoopbackReply reply, size_t chunk,
                                  std::chrono::milliseconds pause);
};

class LoopbackHttpServer {
 public:
  // Listens on an ephemeral port of 127.0.0.1 and serves one connection per reply, in order.
  // Connections beyond the script are closed at once. The server stops by itself after
  // `lifetime` at the latest.
  explicit LoopbackHttpServer(std::vector<LoopbackReply> replies,
                              std::chrono::milliseconds lifetime = std::chrono::seconds(20));
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:<port>", the form a host setting takes.
  std::string HostPort() const;

  // The raw bytes of every request received so far, one entry per connection.
  std::vector<std::string> Requests() const;

 private:
  void Run();
  void Serve(int fd, const LoopbackReply& reply);

  std::vector<LoopbackReply> replies_;
  std::chrono::steady_clock::time_point deadline_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A loopback port on which nothing listens (bound for a moment, then released).
int UnusedLoopbackPort();

}  // namespace zab::test
