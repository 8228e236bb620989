#pragma once
// Another writer holding a STARTUP.BIN's lock, in a process of its own: the test program started
// once more, which (told so by its environment) takes the lock, says so through a file, holds it
// for a while and ends without running any test. A test file that uses it runs
// ZAB_TEST_LOCK_HOLDER(name of its test program) at namespace scope, and starts holders as
// LockHolder(kLockHolderProgram, ...).
// Header-only, so that the support library needs no new source.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/ImageLock.h"
#include "platform/Paths.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab::test {

inline constexpr char kHoldImage[] = "ZAB_TEST_HOLD_IMAGE";
inline constexpr char kHoldReady[] = "ZAB_TEST_HOLD_READY";
inline constexpr char kHoldMilliseconds[] = "ZAB_TEST_HOLD_MS";

// In the holder process: takes the lock, makes the ready file, holds, ends. Elsewhere nothing.
inline bool HoldLockIfAsked() {
  const auto image = GetEnv(kHoldImage);
  const auto ready = GetEnv(kHoldReady);
  const auto ms = GetEnv(kHoldMilliseconds);
  if (!image || !ready || !ms || image->empty()) return false;
  ImageLock lock;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const SystemResult<ImageLock::Result> tried = lock.TryLock(*image);
    if (tried.ok() && *tried == ImageLock::Result::Locked) break;
    if (std::chrono::steady_clock::now() > giveUp) std::_Exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  WriteFile(*ready, "locked");
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms->c_str())));
  std::_Exit(0);  // the system gives the lock up
}

#define ZAB_TEST_LOCK_HOLDER_JOIN(a, b) a##b
#define ZAB_TEST_LOCK_HOLDER_NAME(line) ZAB_TEST_LOCK_HOLDER_JOIN(lockHolderChecked, line)
// Before any test runs, the program decides whether it is only a lock holder.
#define ZAB_TEST_LOCK_HOLDER(program)                                      \
  [[maybe_unused]] static const bool ZAB_TEST_LOCK_HOLDER_NAME(__LINE__) = \
      ::zab::test::HoldLockIfAsked();                                      \
  [[maybe_unused]] constexpr char kLockHolderProgram[] = program;

// Starts the holder on `image` for `holdFor` and returns once it holds the lock; the destructor
// waits for it to end.
class LockHolder {
 public:
  LockHolder(const std::string& program, const std::string& image,
             std::chrono::milliseconds holdFor) {
    const std::string ready = ready_.File("ready");
    {
      ScopedEnv a(kHoldImage, image);
      ScopedEnv b(kHoldReady, ready);
      ScopedEnv c(kHoldMilliseconds, std::to_string(holdFor.count()));
#ifdef _WIN32
      const std::string exe = ExecutableDirectory() + "/" + program + ".exe";
#else
      const std::string exe = ExecutableDirectory() + "/" + program;
#endif
      runner_ = std::thread([this, exe] { status_ = RunCommand(ShellQuote(exe)); });
      // The environment is read when the process starts: keep it until the lock is taken.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!Exists(ready) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    started_ = Exists(ready);
  }
  ~LockHolder() { Join(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether the holder took the lock.
  bool started() const { return started_; }
  // Waits for the holder to end; its exit status (0 when it held the lock for the whole time).
  int Join() {
    if (runner_.joinable()) runner_.join();
    return status_;
  }

 private:
  TempDir ready_;
  std::thread runner_;
  int status_ = -1;
  bool started_ = false;
};

}  // namespace zab::test
