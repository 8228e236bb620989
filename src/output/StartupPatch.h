#pragma once
// Patching the robot's STARTUP.BIN in place, shared by the write at an explicit base and the write
// by word: the pieces to write, the caller's hooks around them, and the undo when a step fails.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Diagnostic.h"
#include "output/ImageWriter.h"
#include "platform/Files.h"

namespace zab {

// Bytes to write at a file position of STARTUP.BIN.
struct Patch {
  int64_t position;
  std::vector<uint8_t> bytes;
};

// A write that failed, as every writer of a file reports it: message 108 with the file and the
// system's reason on its detail line when nothing could be opened or created at all
// (error.unopened: a missing or read-only folder), else message 141 with them in its text.
Diagnostic WriteFailure(const SystemError& error);

// The last step of every STARTUP.BIN patch, on the file opened for it: the lengths before and
// after into `report`, then the caller's hook (the backup), then the patches in order, each
// flushed and read back before the next, then the file closed and the after-change hook told the
// outcome. When a step fails, the bytes the patches covered and the file's length are put back as
// far as the system allows. In a dry run neither hook nor patch.
Status FinishStartupPatch(const std::string& path, FileHandle file,
                          const std::vector<Patch>& patches, const WriteRequest& request,
                          WriteReport& report);

}  // namespace zab
