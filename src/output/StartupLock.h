#pragma once
// The lock every change of a STARTUP.BIN is made under (write by word or at a base, direct run
// through the card's folder, restore of a backup), taken with a short wait for a writer that is
// just finishing.

#include <chrono>
#include <string>

#include "base/Diagnostic.h"
#include "platform/ImageLock.h"

namespace zab {

class UserInterface;

// How long a second writer waits for the first before it gives up.
constexpr std::chrono::milliseconds kStartupLockWait{10000};

// Takes `lock` on the STARTUP.BIN at `path`. While another writer holds it, waits up to `limit`,
// telling the person so through `ui` (when given): a progress display whose Cancel stops the wait
// (the window's dialog), and one line for a front end that prints one (zabc). Then: ok with the
// lock held; Cancelled; or message 201 when the other writer still holds it. A file that cannot
// even be opened cannot be written either: ok without the lock, and the step that opens the file
// says why in its own words.
// With the lock held, the temporary files that a writer killed in the middle of replacing this
// image left beside it are removed (every writer of the image holds this lock, so none of them is
// another writer's live file).
Status LockStartupImage(const std::string& path, UserInterface* ui, ImageLock& lock,
                        std::chrono::milliseconds limit = kStartupLockWait);

}  // namespace zab
