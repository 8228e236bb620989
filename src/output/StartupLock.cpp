#include "output/StartupLock.h"

#include <algorithm>
#include <thread>

#include "base/MessageCatalogue.h"
#include "base/UserInterface.h"
#include "platform/Files.h"

namespace zab {
namespace {

// Often enough that the wait ends soon after the other writer, and that the progress dialog
// answers its Cancel button at once.
constexpr std::chrono::milliseconds kPoll{50};

}  // namespace

Status LockStartupImage(const std::string& path, UserInterface* ui, ImageLock& lock,
                        std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + limit;
  std::string waiting;
  auto done = [&] {
    if (ui && !waiting.empty()) ui->ProgressDone();
  };
  for (;;) {
    const SystemResult<ImageLock::Result> tried = lock.TryLock(path);
    // A file that cannot be opened to be locked is left to the write itself, which meets the
    // same failure and reports it.
    if (!tried.ok()) {
      done();
      return {};
    }
    switch (*tried) {
      case ImageLock::Result::Locked:
        done();
        // Beside the name given and, for a link, beside the file it leads to (where a restore
        // makes them).
        RemoveStaleTemporaries(path);
        if (const std::string real = FollowLinks(path); real != path) RemoveStaleTemporaries(real);
        return {};
      case ImageLock::Result::Busy: break;
    }
    const Clock::time_point now = Clock::now();
    if (ui) {
      if (waiting.empty()) {
        const long long seconds = (limit.count() + 999) / 1000;
        waiting = MessageText(MessageId::StartupBusyWaiting, {std::to_string(seconds)});
        ui->ShowDetail(waiting);
      }
      // A wait counts no bytes: a busy display (negative total) with its Cancel button.
      ui->Progress(waiting,
                   std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count(), -1);
      if (ui->ProgressCancelled()) {
        done();
        return Status::Cancelled();
      }
    }
    if (now >= deadline) {
      done();
      return Diagnostic{MessageId::StartupBusy, Icon::Warning, {path}, std::nullopt};
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, deadline - now));
  }
}

}  // namespace zab
