#include "output/StartupBackups.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "base/MessageCatalogue.h"
#include "output/StartupLock.h"
#include "platform/FileContents.h"
#include "platform/FileIdentity.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "platform/MakeFolders.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/Volumes.h"

namespace zab {
namespace {

constexpr char kSuffix[] = "_STARTUP.BIN";
constexpr size_t kSuffixLength = sizeof(kSuffix) - 1;
constexpr size_t kStampLength = 19;  // YYYYMMDD-HHMMSS-mmm
// A numbered name begins with a letter, an old one always with a digit of the year, so that the
// two never read as each other whatever the card folder's name begins with.
constexpr char kNumberedPrefix[] = "backup-";
constexpr size_t kNumberedPrefixLength = sizeof(kNumberedPrefix) - 1;
constexpr int kNumberDigits = 12;  // zero-padded, so that a folder listing sorts them as well

bool IsStamp(const std::string& s) {
  if (s.size() != kStampLength) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A backup's parts from its file name; false for any other file (temporaries start with ".").
bool ParseName(const std::string& name, StartupBackup& backup) {
  if (name.size() <= kSuffixLength ||
      name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0) {
    return false;
  }
  const size_t cardEnd = name.size() - kSuffixLength;
  if (name.compare(0, kNumberedPrefixLength, kNumberedPrefix) == 0) {
    // backup-<digits>_<card>_STARTUP.BIN: the number ends at the first "_".
    size_t at = kNumberedPrefixLength;
    uint64_t number = 0;
    while (at < cardEnd && IsDigit(name[at])) {
      if (number > (UINT64_MAX - 9) / 10) return false;
      number = number * 10 + static_cast<uint64_t>(name[at] - '0');
      ++at;
    }
    if (at == kNumberedPrefixLength || number == 0 || at >= cardEnd || name[at] != '_') {
      return false;
    }
    backup.number = number;
    backup.card = name.substr(at + 1, cardEnd - at - 1);
    return !backup.card.empty();
  }
  if (name.size() <= kStampLength + 1 + kSuffixLength) return false;
  if (name[kStampLength] != '_' || !IsStamp(name.substr(0, kStampLength))) return false;
  backup.number = 0;
  backup.stamp = name.substr(0, kStampLength);
  backup.card = name.substr(kStampLength + 1, cardEnd - kStampLength - 1);
  return true;
}

std::string NumberedName(uint64_t number, const std::string& card) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llu", kNumberDigits,
                static_cast<unsigned long long>(number));
  return kNumberedPrefix + std::string(digits) + "_" + card + kSuffix;
}

// The local time a file was last written, as a stamp; empty when it cannot be told.
std::string WrittenStamp(const std::filesystem::path& file) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return {};
  const auto moment = std::chrono::file_clock::to_sys(written);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  std::tm local{};
  if (!LocalTime(seconds, local)) return {};
  char text[32];
  const size_t used = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  std::snprintf(text + used, sizeof text - used, "-%03d",
                static_cast<int>(((ms % 1000) + 1000) % 1000));
  return IsStamp(text) ? text : std::string();
}

// The backups a restore in progress reads from: no backup taken meanwhile prunes them.
thread_local std::vector<std::string> tKeptFromPruning;

class KeepFromPruning {
 public:
  explicit KeepFromPruning(const std::string& path) { tKeptFromPruning.push_back(path); }
  ~KeepFromPruning() { tKeptFromPruning.pop_back(); }
  KeepFromPruning(const KeepFromPruning&) = delete;
  KeepFromPruning& operator=(const KeepFromPruning&) = delete;
};

bool KeptFromPruning(const std::string& path) {
  for (const std::string& kept : tKeptFromPruning) {
    if (IsSameFile(kept, path)) return true;
  }
  return false;
}

// The backups in `folder`, oldest first, as ListBackups lists them; without the times their files
// were written unless `stamped` (the stamps are shown only, and each costs a look at the file).
std::vector<StartupBackup> ListBackupsIn(const std::string& folder, bool stamped) {
  std::vector<StartupBackup> backups;
  std::error_code ec;
  if (folder.empty()) return backups;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    StartupBackup b;
    if (!it->is_regular_file(ec) || !ParseName(FsText(it->path().filename()), b)) continue;
    b.path = FsText(it->path());
    if (stamped && b.number > 0) b.stamp = WrittenStamp(it->path());
    backups.push_back(b);
  }
  // The older name form first, by its time (nothing better is known of them); then by number.
  std::sort(backups.begin(), backups.end(), [](const StartupBackup& a, const StartupBackup& b) {
    if (a.number != b.number) return a.number < b.number;
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.path < b.path;
  });
  return backups;
}

// The oldest backups of `card` beyond the latest 20, in the order they were taken; never
// `justMade` nor a backup being restored (the next oldest goes instead). A backup that cannot be
// removed stays; the new one is made already.
void Prune(const std::string& card, const std::string& justMade) {
  std::vector<StartupBackup> mine;
  for (const StartupBackup& b : ListBackupsIn(BackupFolder(), false)) {
    if (b.card == card) mine.push_back(b);
  }
  if (mine.size() <= static_cast<size_t>(kBackupsKeptPerCard)) return;
  size_t drop = mine.size() - kBackupsKeptPerCard;
  for (const StartupBackup& b : mine) {
    if (drop == 0) break;
    if (b.path == justMade || IsSameFile(b.path, justMade) || KeptFromPruning(b.path)) continue;
    (void)CurrentOutputFiles().Remove(b.path);  // one that stays is pruned next time
    --drop;
  }
}

// The copy without the pruning: its name claimed exclusively under the next number, then filled
// through the atomic replace, so that it is whole or not there. Message 190 with
// the reason when it cannot be made.
Status MakeBackup(const std::string& startupPath, std::string& made) {
  auto failed = [](const std::string& reason) {
    return Diagnostic{MessageId::BackupNotMade, Icon::Warning, {reason}, std::nullopt};
  };
  // The system's reason in the message's text, and in Japanese beneath it for the window.
  auto failedAt = [&failed](const SystemError& error) {
    Diagnostic d = failed(FileReasonInMessage(error));
    d.reason = FileReasonInJapanese(error);
    return d;
  };
  const std::string folder = BackupFolder();
  if (folder.empty()) return failed(std::string("no data folder: ") + DataFolderMissing());
  const SystemResult<std::vector<uint8_t>> content = ReadFileContents(startupPath);
  if (!content.ok()) return failedAt(content.error());
  if (SystemStatus folderMade = MakeFolders(folder, 0777); !folderMade.ok()) {
    return failedAt(folderMade.error());
  }
  const std::string card = CardNameOf(startupPath);
  uint64_t number = 1;
  for (const StartupBackup& b : ListBackupsIn(folder, false)) {
    number = std::max(number, b.number + 1);
  }
  std::string path;
  bool claimed = false;
  // Another writer may claim the same number at the same moment: the loser takes the next one.
  for (int attempt = 0; attempt < 1000 && !claimed; ++attempt, ++number) {
    path = folder + "/" + NumberedName(number, card);
    // The name is ours once made; the copy goes in whole by the replace below.
    const SystemResult<FileHandle> claim = FileHandle::CreateNew(path);
    claimed = claim.ok();
    if (!claimed && claim.error().code != EEXIST) return failedAt(claim.error());
  }
  if (!claimed) return failedAt(SystemError{EEXIST, path});
  if (SystemStatus copied = ReplaceWholeFile(path, content->data(), content->size());
      !copied.ok()) {
    (void)CurrentOutputFiles().Remove(path);
    return failedAt(copied.error());
  }
  made = path;
  return {};
}

// True when the file at `startupPath` holds exactly what the backup at `backupPath` holds.
bool SameContent(const std::string& startupPath, const std::string& backupPath) {
  const SystemResult<std::vector<uint8_t>> image = ReadFileContents(startupPath);
  if (!image.ok()) return false;
  const SystemResult<std::vector<uint8_t>> backup = ReadFileContents(backupPath);
  return backup.ok() && *image == *backup;
}

// Whether `path` lies in the backups folder, by its own folder or by where its links lead.
bool InBackupFolder(const std::string& path) {
  const std::string folder = BackupFolder();
  if (folder.empty()) return false;
  auto inFolder = [&folder](std::filesystem::path file) {
    std::filesystem::path parent = file.parent_path();
    if (parent.empty()) parent = ".";
    return IsSameFile(FsText(parent), folder);
  };
  const std::filesystem::path file = FsPath(path);
  if (inFolder(file)) return true;
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
  return !ec && inFolder(resolved);
}

}  // namespace

std::string BackupFolder() {
  const std::string data = DataFolder();
  return data.empty() ? std::string() : data + "/backups";
}

namespace {

// The absolute folder of a STARTUP.BIN path, without a trailing separator but for a root.
std::filesystem::path CardFolderOf(const std::string& startupPath) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(FsPath(startupPath), ec).parent_path();
  if (ec) folder = FsPath(startupPath).parent_path();
  folder = folder.lexically_normal();
  while (!folder.empty() && folder.filename().empty() && folder != folder.root_path()) {
    folder = folder.parent_path();  // a trailing "/" leaves an empty last component
  }
  return folder;
}

bool IsRootName(const std::string& name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

std::string CardNameOf(const std::string& startupPath) {
  const std::filesystem::path folder = CardFolderOf(startupPath);
  const std::string name = FsText(folder.filename());
  if (!IsRootName(name)) return name;
  if (const auto serial = VolumeSerialNumber(FsText(folder.root_path()))) {
    char text[16];
    std::snprintf(text, sizeof text, "vol-%08X", static_cast<unsigned>(*serial));
    return text;
  }
  return "root";
}

std::vector<std::string> CardNamesOf(const std::string& startupPath) {
  std::vector<std::string> names{CardNameOf(startupPath)};
  if (IsRootName(FsText(CardFolderOf(startupPath).filename())) && names[0] != "root") {
    names.push_back("root");
  }
  return names;
}

Status BackUpStartupImage(const std::string& startupPath, std::string& made) {
  if (Status backedUp = MakeBackup(startupPath, made); !backedUp.ok()) return backedUp;
  Prune(CardNameOf(startupPath), made);
  return {};
}

std::vector<StartupBackup> ListBackups() { return ListBackupsIn(BackupFolder(), true); }

Status BackupFolderReadable() {
  const std::string folder = BackupFolder();
  if (folder.empty()) return {};
  std::error_code ec;
  const auto status = std::filesystem::status(FsPath(folder), ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    // Not there yet, which is no failure; unless a file above stands where a folder must be.
    for (std::filesystem::path above = FsPath(folder).parent_path();
         !above.empty() && above != above.parent_path(); above = above.parent_path()) {
      std::error_code aboveEc;
      const auto type = std::filesystem::status(above, aboveEc).type();
      if (type == std::filesystem::file_type::not_found) continue;
      if (!aboveEc && type != std::filesystem::file_type::directory) {
        return Diagnostic{
            MessageId::BackupFolderNotFolder, Icon::Error, {FsText(above)}, std::nullopt};
      }
      break;
    }
    return {};
  }
  if (!ec && status.type() != std::filesystem::file_type::directory) {
    return Diagnostic{MessageId::BackupFolderNotFolder, Icon::Error, {folder}, std::nullopt};
  }
  if (!ec) {
    std::filesystem::directory_iterator it(FsPath(folder), ec);
    for (std::filesystem::directory_iterator end; !ec && it != end;) it.increment(ec);
  }
  if (ec) {
    return Diagnostic{MessageId::BackupFolderNotRead,
                      Icon::Error,
                      {folder + " (" + ec.message() + ")"},
                      std::nullopt};
  }
  return {};
}

Status RestoreDestinationAllowed(const std::string& startupPath) {
  if (!InBackupFolder(startupPath)) return {};
  return Diagnostic{MessageId::RestoreIntoBackups, Icon::Error, {startupPath}, std::nullopt};
}

bool IsBackupOfCard(const std::string& backupPath, const std::string& startupPath) {
  // An empty file under a backup's name is a name claimed by a writer that never put the copy
  // in (it died in between): putting it back would empty the card's image.
  std::error_code ec;
  const auto size = std::filesystem::file_size(FsPath(backupPath), ec);
  if (ec || size == 0) return false;
  const std::vector<std::string> cards = CardNamesOf(startupPath);
  for (const StartupBackup& b : ListBackups()) {
    if (std::find(cards.begin(), cards.end(), b.card) != cards.end() &&
        IsSameFile(b.path, backupPath)) {
      return true;
    }
  }
  return false;
}

Status RestoreBackup(const std::string& backupPath, const std::string& startupPath,
                     const std::function<Status(const std::string&)>& beforeChange,
                     const std::function<void(const std::string&, bool)>& afterChange,
                     UserInterface* ui) {
  if (Status allowed = RestoreDestinationAllowed(startupPath); !allowed.ok()) return allowed;
  auto failed = [](const std::string& reason) {
    return Diagnostic{MessageId::BackupNotRestored, Icon::Warning, {reason}, std::nullopt};
  };
  auto failedAt = [&failed](const SystemError& error) {
    Diagnostic d = failed(FileReasonInMessage(error));
    d.reason = FileReasonInJapanese(error);
    return d;
  };
  const SystemResult<std::vector<uint8_t>> content = ReadFileContents(backupPath);
  if (!content.ok()) return failedAt(content.error());
  const KeepFromPruning keep(backupPath);
  // A STARTUP.BIN that is a symbolic link stays one: the file it leads to is the image, and is
  // locked and replaced (its temporary made beside it), as a write patches it.
  const std::string image = FollowLinks(startupPath);
  ImageLock lock;
  if (Status locked = LockStartupImage(image, ui, lock); !locked.ok()) return locked;
  bool hooked = false;
  if (beforeChange && FileExists(startupPath)) {
    Status ready = beforeChange(startupPath);
    if (!ready.ok()) return ready;
    hooked = true;
  }
  const SystemStatus replaced = ReplaceWholeFile(image, content->data(), content->size());
  if (hooked && afterChange) afterChange(startupPath, replaced.ok());
  if (!replaced.ok()) return failedAt(replaced.error());
  return {};
}

std::function<Status(const std::string&)> BackupBeforeChange(std::string* made) {
  return [made](const std::string& startupPath) -> Status {
    std::string path;
    if (Status backedUp = BackUpStartupImage(startupPath, path); !backedUp.ok()) return backedUp;
    if (made) *made = path;
    return {};
  };
}

BackupHooks BackupAroundChange(std::string* made) {
  auto taken = std::make_shared<std::string>();
  BackupHooks hooks;
  hooks.before = [made, taken](const std::string& startupPath) -> Status {
    taken->clear();
    if (Status backedUp = MakeBackup(startupPath, *taken); !backedUp.ok()) return backedUp;
    if (made) *made = *taken;
    return {};
  };
  hooks.after = [made, taken](const std::string& startupPath, bool changed) {
    if (taken->empty()) return;
    if (!changed && SameContent(startupPath, *taken)) {
      // The image is as it was: the copy is no backup of anything, and must push none out.
      if (CurrentOutputFiles().Remove(*taken).ok()) {
        if (made && *made == *taken) made->clear();
        taken->clear();
        return;
      }
    }
    Prune(CardNameOf(startupPath), *taken);
  };
  return hooks;
}

void BackUpAroundWrite(WriteRequest& request, std::string* made) {
  BackupHooks hooks = BackupAroundChange(made);
  request.beforeStartupChange = std::move(hooks.before);
  request.afterStartupChange = std::move(hooks.after);
}

}  // namespace zab
