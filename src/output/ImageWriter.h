#pragma once
// Writes the ImageBuffer into a stand-alone .BIN file or patches it into the robot's STARTUP.BIN.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "base/Diagnostic.h"
#include "output/DispatchLookup.h"
#include "output/OutputContext.h"
#include "output/StartupLock.h"

namespace zab {

// How the image goes out.
enum class WriteKind {
  StandAlone,       // a file of its own, its whole content
  StartupAtBase,    // into STARTUP.BIN at an explicit position
  StartupInPlace,   // into the word's program area
  StartupAppended,  // behind the end of STARTUP.BIN, the word's dispatch call pointed at it
};

// What a write did, or with a dry run would do.
struct WriteReport {
  WriteKind kind = WriteKind::StandAlone;
  std::optional<DispatchSlot> slot;  // the word's slot as the lookup found it (by-word writes)
  int64_t position = 0;              // file position of the program's first byte
  int64_t base = 0;                  // what every moved target was moved by (0: nothing moved)
  int32_t length = 0;                // the program's bytes
  bool headerWritten = false;        // an area header is written (first in-place write, append)
  int32_t areaRoom = 0;              // the room the area header offers afterwards (by-word writes)
  int32_t targetsMoved = 0;          // targets moved by the base
  int64_t fileLengthBefore = 0;      // STARTUP.BIN's length before and after (patches only)
  int64_t fileLengthAfter = 0;
};

struct WriteRequest {
  // Everything up to the first byte written (lookup, questions, relocation), then nothing written.
  bool dryRun = false;
  // Called after every question, just before the first byte of an existing STARTUP.BIN changes,
  // with its path; a status that is not ok stops the write with the file as it was, and is what
  // the write returns.
  std::function<Status(const std::string& startupPath)> beforeStartupChange;
  // Called once the patch that followed beforeStartupChange is on the disk (`changed` true) or
  // has failed with the old bytes put back as far as the system allowed (false).
  std::function<void(const std::string& startupPath, bool changed)> afterStartupChange;
  // Receives what was done (or would be, in a dry run) when the write succeeds.
  WriteReport* report = nullptr;
  // How long a write into STARTUP.BIN waits for another writer of it to finish.
  std::chrono::milliseconds lockWait = kStartupLockWait;
};

// Writes the image to `path`. The last path component decides: STARTUP.BIN (any letter case)
// is patched (through the dispatch lookup when base <= 0, at file position `base` otherwise);
// any other name becomes a stand-alone file relocated by base, or by START_ADDRESS when base <= 0.
// The ImageBuffer is the same afterwards. The questions (128, 129, the word picker) go to the
// person on the way; what went wrong comes back for the caller to show. Nothing is written over a
// file the image was made from, over a read-only file, or at a base the robot could not use.
Status WriteImage(const std::string& path, OutputContext& context, int32_t base,
                  const WriteRequest& request = {});

// True when the last component of the name the system opens for `path` (platform OpenedName) is
// STARTUP.BIN in any letter case: the robot's start-up image, which is patched rather than
// replaced, however it is spelt.
bool IsStartupImagePath(const std::string& path);

}  // namespace zab
