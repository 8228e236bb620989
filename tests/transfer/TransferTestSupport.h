#pragma once
// Shared pieces of the transfer tests: a prompter that also records progress, the environment
// kept away from proxies while talking to the loopback server, and short time-outs.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab::test {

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

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The loopback server is reached directly even where the machine has a proxy configured.
struct DirectLoopback {
  ScopedEnv lower{"no_proxy", std::string("127.0.0.1,localhost")};
  ScopedEnv upper{"NO_PROXY", std::string("127.0.0.1,localhost")};
};

// Short enough that a card that never answers fails the test run in about a second.
inline HttpTimeouts QuickTimeouts() { return HttpTimeouts{2000, 500, 8000}; }

inline std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace zab::test
