#pragma once
// Shared pieces of the transfer tests: a prompter that also records progress, the environment
// kept away from proxies while talking to the loopback server, and short time-outs.

#include <cstdlib>
#include <optional>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab::test {

// The 16 bytes the robot's firmware reads from ADDON/REMOTE.LOG: FE FF, 904 little-endian, zeros.
inline const Bytes kRemoteCommandRecord = {0xFE, 0xFF, 0x88, 0x03, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0, 0, 0, 0};

// A small program for direct runs: call 10; jump -1; return. Placed at the direct-run address
// 0x420000 the call's target moves with it and the -1 stays.
inline const Bytes kRunImage = {0x82, 0x0A, 0x00, 0x00, 0x00, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x83};
inline const Bytes kRunImageAt0x420000 = {0x82, 0x0A, 0x00, 0x42, 0x00, 0x81,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0x83};

class RecordingUserInterface : public ScriptedUserInterface {
 public:
  void Progress(const std::string& label, long long done, long long total) override {
    progress.push_back({label, done, total});
  }
  void ProgressDone() override { ++progressDone; }

  struct Step {
    std::string label;
    long long done;
    long long total;
  };
  std::vector<Step> progress;
  int progressDone = 0;
};

// Asks to stop once the progress display has been up for `after`, and counts how often it was
// asked.
class StoppingUserInterface : public RecordingUserInterface {
 public:
  using Clock = std::chrono::steady_clock;
  explicit StoppingUserInterface(Clock::duration after) : after_(after) {}
  void Progress(const std::string& label, long long done, long long total) override {
    if (progress.empty()) shown_ = Clock::now();
    RecordingUserInterface::Progress(label, done, total);
  }
  bool ProgressCancelled() override {
    ++asked;
    return !progress.empty() && Clock::now() - shown_ >= after_;
  }
  int asked = 0;

 private:
  Clock::duration after_;
  Clock::time_point shown_;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The loopback server is reached directly even where the machine has a proxy configured.
struct DirectLoopback {
  ScopedEnv lower{"no_proxy", std::string("127.0.0.1,localhost")};
  ScopedEnv upper{"NO_PROXY", std::string("127.0.0.1,localhost")};
};

// Short enough that a card that never answers fails the test run in about a second.
inline HttpTimeouts QuickTimeouts() { return HttpTimeouts{2000, 500, 8000}; }

inline std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace zab::test
