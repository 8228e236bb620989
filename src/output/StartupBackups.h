#pragma once
// Copies of STARTUP.BIN taken just before the tool changes it, kept in the user's data folder
// (never on the card): <data folder>/backups/<time>_<card folder>_STARTUP.BIN, the latest 20 per
// card folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Diagnostic.h"

namespace zab {

class UserInterface;

constexpr int kBackupsKeptPerCard = 20;

struct StartupBackup {
  std::string path;
  std::string card;   // the name of the folder the STARTUP.BIN was in
  std::string stamp;  // local time of the backup, YYYYMMDD-HHMMSS-mmm
};

// <data folder>/backups; empty when the data folder is unknown.
std::string BackupFolder();

// The card folder's name for a STARTUP.BIN path: the last component of its absolute folder.
std::string CardNameOf(const std::string& startupPath);

// Copies the file at `startupPath` into the backups folder, whole or not at all, and drops that
// card's oldest backups beyond the latest 20. True with `made` set to the backup's path; false
// with `reason` set.
bool BackUpStartupImage(const std::string& startupPath, std::string& made, std::string& reason);

// Every backup in the folder, oldest first.
std::vector<StartupBackup> ListBackups();

// Puts the content of `backupPath` in place of `startupPath` through the atomic replace. The
// backup is read before `beforeChange` (when given) runs on an existing `startupPath`, so a backup
// that the hook's own backup pushes out of the latest 20 is still put back. A failure of its own
// is message 198 with the reason; the hook's failure comes back as it is.
// Made under the image's lock, as every write of it (a writer that holds it is waited for,
// shown through `ui` when given); a `startupPath` that is a symbolic link stays a link, and the
// file it leads to is replaced.
Status RestoreBackup(const std::string& backupPath, const std::string& startupPath,
                     const std::function<Status(const std::string&)>& beforeChange = {},
                     UserInterface* ui = nullptr);

// The writer's hook that backs up a STARTUP.BIN before it changes; a backup that cannot be made
// stops the write with message 190 and the reason. `made` (when given) receives the backup's path.
std::function<Status(const std::string&)> BackupBeforeChange(std::string* made);

}  // namespace zab
