#include "output/StartupBackups.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "base/MessageCatalogue.h"
#include "output/StartupLock.h"
#include "platform/MakeFolders.h"
#include "platform/UserFolders.h"
#include "platform/FileContents.h"
#include "platform/LocalTime.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {
namespace {

constexpr char kSuffix[] = "_STARTUP.BIN";
constexpr size_t kStampLength = 19;  // YYYYMMDD-HHMMSS-mmm

std::string Reason(const std::string& what, int error) {
  return what + " (" + FileErrorText(error) + ")";
}

std::string LocalStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  LocalTime(seconds, local);
  char text[32];
  const size_t used = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  std::snprintf(text + used, sizeof text - used, "-%03d", static_cast<int>(ms));
  return text;
}

bool IsStamp(const std::string& s) {
  if (s.size() != kStampLength) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

// A backup's parts from its file name; false for any other file (temporaries start with ".").
bool ParseName(const std::string& name, StartupBackup& backup) {
  const size_t suffix = sizeof(kSuffix) - 1;
  if (name.size() <= kStampLength + 1 + suffix) return false;
  if (name.compare(name.size() - suffix, suffix, kSuffix) != 0) return false;
  if (name[kStampLength] != '_' || !IsStamp(name.substr(0, kStampLength))) return false;
  backup.stamp = name.substr(0, kStampLength);
  backup.card = name.substr(kStampLength + 1, name.size() - suffix - kStampLength - 1);
  return true;
}

// The oldest backups of `card` beyond the latest 20. A backup that cannot be removed stays; the
// new one is made already.
void Prune(const std::string& card) {
  std::vector<StartupBackup> mine;
  for (const StartupBackup& b : ListBackups()) {
    if (b.card == card) mine.push_back(b);
  }
  if (mine.size() <= static_cast<size_t>(kBackupsKeptPerCard)) return;
  const size_t drop = mine.size() - kBackupsKeptPerCard;
  for (size_t i = 0; i < drop; ++i) CurrentOutputFiles().Remove(mine[i].path);
}

}  // namespace

std::string BackupFolder() {
  const std::string data = DataFolder();
  return data.empty() ? std::string() : data + "/backups";
}

std::string CardNameOf(const std::string& startupPath) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(FsPath(startupPath), ec).parent_path();
  if (ec) folder = FsPath(startupPath).parent_path();
  folder = folder.lexically_normal();
  while (!folder.empty() && folder.filename().empty() && folder != folder.root_path()) {
    folder = folder.parent_path();  // a trailing "/" leaves an empty last component
  }
  std::string name = FsText(folder.filename());
  if (name.empty() || name == "." || name == "..") name = "root";
  return name;
}

bool BackUpStartupImage(const std::string& startupPath, std::string& made, std::string& reason) {
  const std::string folder = BackupFolder();
  if (folder.empty()) {
    reason = std::string("no data folder: ") + DataFolderMissing();
    return false;
  }
  int error = 0;
  const auto content = ReadFileContents(startupPath, error);
  if (!content) {
    reason = Reason(startupPath, error);
    return false;
  }
  if (!MakeFolders(folder, 0777)) {
    reason = Reason(folder, errno);
    return false;
  }
  const std::string card = CardNameOf(startupPath);
  std::string path;
  // Two backups within one millisecond must not share a name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder + "/" + LocalStamp() + "_" + card + kSuffix;
    if (!FileExists(path)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  switch (ReplaceWholeFile(path, content->data(), content->size(), error)) {
    case WholeFileResult::Written: break;
    case WholeFileResult::NotCreated:
    case WholeFileResult::Failed:
      reason = Reason(path, error);
      return false;
  }
  made = path;
  Prune(card);
  return true;
}

std::vector<StartupBackup> ListBackups() {
  std::vector<StartupBackup> backups;
  const std::string folder = BackupFolder();
  std::error_code ec;
  if (folder.empty()) return backups;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    StartupBackup b;
    if (!it->is_regular_file(ec) || !ParseName(FsText(it->path().filename()), b)) continue;
    b.path = FsText(it->path());
    backups.push_back(b);
  }
  std::sort(backups.begin(), backups.end(), [](const StartupBackup& a, const StartupBackup& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.path < b.path;
  });
  return backups;
}

Status RestoreBackup(const std::string& backupPath, const std::string& startupPath,
                     const std::function<Status(const std::string&)>& beforeChange,
                     UserInterface* ui) {
  auto failed = [](const std::string& reason) {
    return Diagnostic{MessageId::BackupNotRestored, Icon::Warning, {reason}, std::nullopt};
  };
  int error = 0;
  const auto content = ReadFileContents(backupPath, error);
  if (!content) return failed(Reason(backupPath, error));
  // A STARTUP.BIN that is a symbolic link stays one: the file it leads to is the image, and is
  // locked and replaced (its temporary made beside it), as a write patches it.
  const std::string image = FollowLinks(startupPath);
  ImageLock lock;
  if (Status locked = LockStartupImage(image, ui, lock); !locked.ok()) return locked;
  if (beforeChange && FileExists(startupPath)) {
    Status ready = beforeChange(startupPath);
    if (!ready.ok()) return ready;
  }
  if (ReplaceWholeFile(image, content->data(), content->size(), error) !=
      WholeFileResult::Written) {
    return failed(Reason(image, error));
  }
  return {};
}

std::function<Status(const std::string&)> BackupBeforeChange(std::string* made) {
  return [made](const std::string& startupPath) -> Status {
    std::string path;
    std::string reason;
    if (!BackUpStartupImage(startupPath, path, reason)) {
      return Diagnostic{MessageId::BackupNotMade, Icon::Warning, {reason}, std::nullopt};
    }
    if (made) *made = path;
    return {};
  };
}

}  // namespace zab
