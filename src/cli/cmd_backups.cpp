// zabc backups: the copies of STARTUP.BIN taken before each change; zabc restore BACKUP
// STARTUP.BIN: one of them put back.
#include <filesystem>
#include <iostream>

#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/WriteSupport.h"
#include "platform/Paths.h"
#include "output/StartupBackups.h"

namespace zab::cli {
namespace {

// "YYYYMMDD-HHMMSS-mmm" as "YYYY-MM-DD HH:MM:SS"; a time that could not be told keeps the column.
std::string Readable(const std::string& stamp) {
  if (stamp.size() < 15) return "(time unknown)     ";
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

int RunBackups() {
  // A folder that cannot be listed is not the same as no backups.
  TerminalUserInterface ui;
  if (!ShowIfFailed(ui, BackupFolderReadable())) return kExitFailure;
  const std::vector<StartupBackup> backups = ListBackups();
  if (backups.empty()) {
    std::cerr << "no backups in " << BackupFolder() << std::endl;
    return kExitSuccess;
  }
  for (const StartupBackup& b : backups) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(FsPath(b.path), ec);
    std::cout << Readable(b.stamp) << "  " << b.card << "  " << (ec ? 0 : size) << " bytes  "
              << b.path << "\n";
  }
  std::cout << std::flush;
  return kExitSuccess;
}

struct RestoreArgs {
  std::string backup;
  std::string startup;
  CommonOptions common;
};

int RunRestore(const RestoreArgs& args) {
  CommandSession session("restore", args.common);
  if (!session.ok()) return kExitUsage;
  TerminalUserInterface& ui = session.ui;
  if (!ShowIfFailed(ui, RestoreDestinationAllowed(args.startup))) return kExitFailure;
  // What `zabc backups` lists for this card goes back without a question; any other file (another
  // card's backup, a program, an empty file) only when the person says so. A file that is not
  // there is said by the restore itself.
  if (FileExists(args.backup) && !IsBackupOfCard(args.backup, args.startup) &&
      Ask(ui, MessageId::RestoreUnlistedBackup, {args.backup, args.startup}) != Answer::Yes) {
    return kExitFailure;
  }
  // The image being replaced is itself backed up first, so that a wrong restore can be undone.
  std::string made;
  const BackupHooks backup = BackupAroundChange(&made);
  if (!ShowIfFailed(ui,
                    RestoreBackup(args.backup, args.startup, backup.before, backup.after, &ui))) {
    return kExitFailure;
  }
  NoteDone("the restore succeeded");
  if (!made.empty()) ShowMessage(ui, MessageId::BackupMade, Buttons::Ok, Icon::Information, {made});
  if (!Output().quiet) std::cout << args.backup << " -> " << args.startup << std::endl;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  CLI::App* list = root.add_subcommand(
      "backups", "List the backups of STARTUP.BIN taken before each change, oldest first");
  list->callback([&exitCode] { exitCode = RunBackups(); });

  auto args = std::make_shared<RestoreArgs>();
  CLI::App* restore = root.add_subcommand(
      "restore",
      "Put a backup back in place of a STARTUP.BIN (replaced whole, never half-written)");
  restore->add_option("backup", args->backup, "A backup listed by zabc backups")->required();
  restore->add_option("startup", args->startup, "The STARTUP.BIN to replace")->required();
  AddCommonOptions(*restore, args->common);
  DeclareQuestions(*restore, {MessageId::RestoreUnlistedBackup});
  restore->callback([args, &exitCode] { exitCode = RunRestore(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
