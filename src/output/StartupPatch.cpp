// Patching STARTUP.BIN: each step flushed and read back before the next; when any step fails, the
// old bytes and the old length are put back.
#include "output/StartupPatch.h"

#include <algorithm>
#include <cerrno>

#include "base/MessageCatalogue.h"

namespace zab {
namespace {

// Puts back what the steps so far covered, the last first, and the file's old length.
void PutBack(FileHandle& file, const std::vector<Patch>& saved, int64_t oldSize) {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (!it->bytes.empty()) file.WriteAt(it->position, it->bytes.data(), it->bytes.size());
  }
  file.Truncate(oldSize);
  file.Sync();
}

// Applies the patches in order. On a failure the bytes they covered and the file's length are
// put back as far as the system allows, and the failing step's errno is returned in `error`.
bool ApplyPatches(FileHandle& file, const std::vector<Patch>& patches, int& error) {
  int64_t oldSize = 0;
  if (!file.Size(oldSize)) {
    error = errno;
    return false;
  }
  std::vector<Patch> saved;
  for (const Patch& patch : patches) {
    Patch old{patch.position, {}};
    if (patch.position < oldSize) {
      const int64_t keep = std::min<int64_t>(static_cast<int64_t>(patch.bytes.size()),
                                             oldSize - patch.position);
      old.bytes.resize(static_cast<size_t>(keep));
      if (file.ReadAt(old.position, old.bytes.data(), old.bytes.size()) != keep) {
        error = errno ? errno : EIO;
        // Nothing of this step is written yet, but the earlier steps were.
        PutBack(file, saved, oldSize);
        return false;
      }
    }
    saved.push_back(std::move(old));
    if (!file.WriteVerified(patch.position, patch.bytes.data(), patch.bytes.size())) {
      error = errno;
      PutBack(file, saved, oldSize);
      return false;
    }
  }
  return true;
}

// The patches into the open file, which is closed before this returns: everything written has
// been flushed and read back already.
Status PatchStartupImage(const std::string& path, FileHandle&& handed,
                         const std::vector<Patch>& patches) {
  FileHandle file = std::move(handed);
  int error = 0;
  if (!ApplyPatches(file, patches, error)) return WriteFailure(path, error);
  return {};
}

}  // namespace

Diagnostic WriteFailure(const std::string& path, int error) {
  return {MessageId::BinaryNotWrittenReason, Icon::Warning,
          {path + " (" + FileErrorText(error) + ")"}, std::nullopt};
}

Diagnostic NotWritten(const std::string& path, int error) {
  return {MessageId::BinaryNotWritten, Icon::Warning, {}, std::nullopt, FileReason(path, error)};
}

Status FinishStartupPatch(const std::string& path, FileHandle file,
                          const std::vector<Patch>& patches, const WriteRequest& request,
                          WriteReport& report) {
  int64_t end = 0;
  if (!file.Size(end)) return WriteFailure(path, errno);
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
  const Status patched = PatchStartupImage(path, std::move(file), patches);
  if (request.beforeStartupChange && request.afterStartupChange) {
    request.afterStartupChange(path, patched.ok());
  }
  return patched;
}

}  // namespace zab
