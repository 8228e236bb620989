#pragma once
// Copies of STARTUP.BIN taken just before the tool changes it, kept in the user's data folder
// (never on the card): <data folder>/backups/backup-<number>_<card folder>_STARTUP.BIN, the
// latest 20 per card folder. The number counts the backups in the order they were taken (each
// name is claimed exclusively, so two writers never share one); neither the clock nor a file's
// time decides which backups are the oldest. Backups named by the older form,
// <YYYYMMDD-HHMMSS-mmm>_<card folder>_STARTUP.BIN, stay listed and restorable, and count as older
// than every numbered one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Diagnostic.h"
#include "base/UserInterface.h"
#include "output/ImageWriter.h"

namespace zab {

class UserInterface;

constexpr int kBackupsKeptPerCard = 20;

struct StartupBackup {
  std::string path;
  std::string card;     // the name of the folder the STARTUP.BIN was in
  uint64_t number = 0;  // its place in the order backups were taken; 0 for the older name form
  // Local time of the backup, YYYYMMDD-HHMMSS-mmm: from the name in the older form, from the
  // time its file was written for a numbered one. Shown only; it never orders backups.
  std::string stamp;
};

// <data folder>/backups; empty when the data folder is unknown.
std::string BackupFolder();

// The card folder's name for a STARTUP.BIN path: the last component of its absolute folder. A
// file at the root of a drive is named after its volume's serial number, "vol-1A2B3C4D", where
// the system has one (Windows), so that a card keeps its backups in any reader under any drive
// letter; elsewhere "root".
std::string CardNameOf(const std::string& startupPath);

// The card names whose backups are the backups of `startupPath`'s card: CardNameOf, and at a
// drive's root also "root", the name backups taken there had before volumes were told apart.
std::vector<std::string> CardNamesOf(const std::string& startupPath);

// Copies the file at `startupPath` into the backups folder, whole or not at all, and drops that
// card's oldest backups beyond the latest 20 (never the one just taken). Done with `made` set to
// the backup's path, or message 190 with the reason.
Status BackUpStartupImage(const std::string& startupPath, std::string& made);

// Every backup in the folder, oldest first.
std::vector<StartupBackup> ListBackups();

// Whether the backups folder can be listed: ok when it is a folder or does not exist (yet);
// message 203 when something else has its name or a folder's name above it, 206 when it cannot
// be read.
Status BackupFolderReadable();

// Refuses a restore over a file of the backups folder (a backup and a card's file named the
// other way round) with message 204; RestoreBackup asks it first of all.
Status RestoreDestinationAllowed(const std::string& startupPath);

// True when `backupPath` is one of ListBackups() (by file, however it is named) taken of
// `startupPath`'s card (CardNamesOf).
bool IsBackupOfCard(const std::string& backupPath, const std::string& startupPath);

// Puts the content of `backupPath` in place of `startupPath` through the atomic replace. The
// backup is read before `beforeChange` (when given) runs on an existing `startupPath`, and no
// backup taken meanwhile prunes it. `afterChange` (when given, and when `beforeChange` ran) is
// told whether the file was replaced. A destination inside the backups folder is refused with
// message 204 before anything happens. A failure of its own is message 198 with the reason; the
// hook's failure comes back as it is. Made under the image's lock, as every write of it (a writer
// that holds it is waited for, shown through `ui` when given); a `startupPath` that is a symbolic
// link stays a link, and the file it leads to is replaced.
Status RestoreBackup(const std::string& backupPath, const std::string& startupPath,
                     const std::function<Status(const std::string&)>& beforeChange = {},
                     const std::function<void(const std::string&, bool)>& afterChange = {},
                     UserInterface* ui = nullptr);

// A hook that backs up a STARTUP.BIN before it changes and prunes at once (BackUpStartupImage);
// a backup that cannot be made stops the write with message 190 and the reason. `made` (when
// given) receives the backup's path.
std::function<Status(const std::string&)> BackupBeforeChange(std::string* made);

// The backup around one change of a STARTUP.BIN. `before` copies the image (message 190 when it
// cannot); `after` is told whether the image changed: when it did, that card's backups beyond
// the latest 20 are dropped (never the new one); when it did not and the image is still what the
// copy holds, the copy is removed again and `made` cleared, so that failed writes never push a
// real backup out.
struct BackupHooks {
  std::function<Status(const std::string& startupPath)> before;
  std::function<void(const std::string& startupPath, bool changed)> after;
};
BackupHooks BackupAroundChange(std::string* made);

// Sets the writer's two hooks (beforeStartupChange, afterStartupChange) to BackupAroundChange.
void BackUpAroundWrite(WriteRequest& request, std::string* made);

}  // namespace zab
