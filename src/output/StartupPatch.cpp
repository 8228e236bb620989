// Patching STARTUP.BIN: each step flushed and read back before the next; when any step fails, the
// old bytes and the old length are put back.
#include "output/StartupPatch.h"

#include <algorithm>
#include <cerrno>

#include "base/MessageCatalogue.h"

namespace zab {
namespace {

// Puts back what the steps so far covered, the last first, and the file's old length.
// What fails here leaves nothing more to do: the failure being reported is the step's own.
void PutBack(FileHandle& file, const std::vector<Patch>& saved, int64_t oldSize) {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (!it->bytes.empty()) (void)file.WriteAt(it->position, it->bytes.data(), it->bytes.size());
  }
  (void)file.Truncate(oldSize);
  (void)file.Sync();
}

// Applies the patches in order. On a failure the bytes they covered and the file's length are
// put back as far as the system allows, and the failing step's error is returned.
SystemStatus ApplyPatches(FileHandle& file, const std::vector<Patch>& patches) {
  const SystemResult<int64_t> size = file.Size();
  if (!size.ok()) return size.error();
  const int64_t oldSize = *size;
  std::vector<Patch> saved;
  for (const Patch& patch : patches) {
    Patch old{patch.position, {}};
    if (patch.position < oldSize) {
      const int64_t keep =
          std::min<int64_t>(static_cast<int64_t>(patch.bytes.size()), oldSize - patch.position);
      old.bytes.resize(static_cast<size_t>(keep));
      const SystemResult<int64_t> got =
          file.ReadAt(old.position, old.bytes.data(), old.bytes.size());
      if (!got.ok() || *got != keep) {
        // Nothing of this step is written yet, but the earlier steps were.
        PutBack(file, saved, oldSize);
        // A read that comes back short has no error of the system's: it reads as one of the disk.
        return got.ok() ? SystemError{EIO, file.path()} : got.error();
      }
    }
    saved.push_back(std::move(old));
    if (SystemStatus written =
            file.WriteVerified(patch.position, patch.bytes.data(), patch.bytes.size());
        !written.ok()) {
      PutBack(file, saved, oldSize);
      return written;
    }
  }
  return {};
}

// The patches into the open file, which is closed before this returns: everything written has
// been flushed and read back already.
Status PatchStartupImage(FileHandle&& handed, const std::vector<Patch>& patches) {
  FileHandle file = std::move(handed);
  if (SystemStatus applied = ApplyPatches(file, patches); !applied.ok()) {
    return WriteFailure(applied.error());
  }
  return {};
}

}  // namespace

Diagnostic WriteFailure(const SystemError& error) {
  Diagnostic failure{
      MessageId::BinaryNotWritten, Icon::Warning, {}, std::nullopt, FileReason(error)};
  if (!error.unopened) {
    failure = {MessageId::BinaryNotWrittenReason,
               Icon::Warning,
               {FileReasonInMessage(error)},
               std::nullopt};
  }
  failure.reason = FileReasonInJapanese(error);
  return failure;
}

Status FinishStartupPatch(const std::string& path, FileHandle file,
                          const std::vector<Patch>& patches, const WriteRequest& request,
                          WriteReport& report) {
  const SystemResult<int64_t> size = file.Size();
  if (!size.ok()) return WriteFailure(size.error());
  const int64_t end = *size;
  report.fileLengthBefore = end;
  report.fileLengthAfter = end;
  for (const Patch& patch : patches) {
    report.fileLengthAfter = std::max<int64_t>(
        report.fileLengthAfter, patch.position + static_cast<int64_t>(patch.bytes.size()));
  }
  if (request.dryRun) return {};
  if (request.beforeStartupChange) {
    Status ready = request.beforeStartupChange(path);
    if (!ready.ok()) return ready;
  }
  // The file is handed over, and closed before the after-change hook hears the outcome.
  const Status patched = PatchStartupImage(std::move(file), patches);
  if (request.beforeStartupChange && request.afterStartupChange) {
    request.afterStartupChange(path, patched.ok());
  }
  return patched;
}

}  // namespace zab
