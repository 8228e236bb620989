// zabc run IN.BIN --card DIR | --flashair [HOST[:PORT]]: a binary program to the robot for an
// immediate run, through the card's folder or over Wi-Fi to a FlashAir card.
#include <filesystem>
#include <iostream>
#include <memory>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/WriteSupport.h"
#include "compiler/SourceLoader.h"
#include "platform/FileIdentity.h"
#include "platform/Paths.h"
#include "transfer/FlashAirClient.h"
#include "transfer/DirectRun.h"

namespace zab::cli {
namespace {

struct RunOptions {
  std::string binPath;
  std::string card;
  std::string flashAirHost;
  CLI::Option* cardOption = nullptr;
  CLI::Option* flashAirOption = nullptr;
  bool dryRun = false;
  CommonOptions common;
};

int RunRun(const RunOptions& options) {
  const bool byCard = options.cardOption->count() > 0;
  const bool byFlashAir = options.flashAirOption->count() > 0;
  if (byCard == byFlashAir) {
    std::cerr << "zabc run: give either --card DIR or --flashair [HOST[:PORT]]" << std::endl;
    return kExitUsage;
  }
  CommandSession session("run", options.common);
  if (!session.ok()) return kExitUsage;
  // "E:" on Windows is the card's root, not the folder last used on that drive.
  const std::string card = FolderNamed(options.card);
  if (byCard) {
    switch (KindOfPath(card)) {
      case PathKind::Folder: break;
      case PathKind::Missing:
        std::cerr << "zabc run: the card folder " << options.card << " does not exist" << std::endl;
        return kExitUsage;
      case PathKind::RegularFile:
      case PathKind::Other:
        std::cerr << "zabc run: the card folder " << options.card << " is not a folder"
                  << std::endl;
        return kExitUsage;
    }
  }

  TransferContext& context = session.context;
  if (byCard) {
    // The folder named here is the card for this run only; the remembered one stays as it is.
    context.remoteDirectory = card;
    if (!IsPathSeparator(context.remoteDirectory.back())) context.remoteDirectory += '/';
    context.flashAir = false;
  }
  // What this run writes: the card's STARTUP.BIN and its command file (the file sent over Wi-Fi
  // is made new in a folder of the run's own, so it can be no other file).
  const std::string startup = context.remoteDirectory + "STARTUP.BIN";
  const std::vector<std::string> files =
      byCard ? std::vector<std::string>{options.binPath, startup, RemoteCommandPath(context)}
             : std::vector<std::string>{options.binPath};
  if (!ShowIfFailed(session.ui, SettingsApart(context.settings.path(), files))) return kExitFailure;
  // The program's own file is never one of them (the image writer refuses its own destination;
  // the command file is checked here).
  if (byCard && IsSameFile(options.binPath, RemoteCommandPath(context))) {
    ShowMessage(session.ui, MessageId::DestinationIsSource, Buttons::Ok, Icon::Error,
                {RemoteCommandPath(context)});
    return kExitFailure;
  }
  if (!ShowIfFailed(session.ui, LoadBinaryProgram(context, options.binPath))) return kExitFailure;

  if (byCard) {
    CommandWrite write(startup, options.dryRun);
    if (!ShowIfFailed(*context.ui, DirectRunThroughFolder(context, write.request))) {
      return kExitFailure;
    }
    if (options.dryRun) {
      std::cout << DescribeWrite(write.report, startup) << "card road: " << startup << " at "
                << Hex(kDirectRunBase) << ", then " << RemoteCommandPath(context) << " to start it"
                << std::endl;
      return kExitSuccess;
    }
    NoteDone("the run succeeded");
    write.SayBackup(session.ui);
    if (!Output().quiet) {
      std::cout << startup << ", " << RemoteCommandPath(context) << std::endl;
    }
    return kExitSuccess;
  }
  const std::string host =
      options.flashAirHost.empty() ? FlashAirHost(context) : options.flashAirHost;
  context.flashAir = true;
  // TEMP.BIN goes into a folder of the run's own, named when it is made (and removed after).
  const std::string temp = TempDirectory() + "ZabCompiler-XXXXXX/TEMP.BIN";
  CommandWrite write(temp, options.dryRun);
  if (!ShowIfFailed(*context.ui,
                    DirectRunOverFlashAir(context, host, HttpTimeouts{}, write.request))) {
    return kExitFailure;
  }
  if (options.dryRun) {
    std::cout << DescribeWrite(write.report, temp) << "FlashAir road: " << temp << " uploaded to "
              << FlashAirBaseUrl(host) << " as ADDON/TEMP.BIN" << std::endl;
    return kExitSuccess;
  }
  NoteDone("the run succeeded");
  if (!Output().quiet) std::cout << "TEMP.BIN -> " << host << std::endl;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = root.add_subcommand(
      "run", "Send a binary program to the robot for an immediate run (card folder or FlashAir)");
  sub->add_option("file", options->binPath, "Binary program file (.BIN)")->required();
  options->cardOption = sub->add_option(
      "--card", options->card,
      "The robot's SD card folder (its root): STARTUP.BIN at 0x420000, then ADDON/REMOTE.LOG");
  options->flashAirOption =
      sub->add_option("--flashair", options->flashAirHost,
                      "Upload over Wi-Fi to the FlashAir card at HOST[:PORT] (default: the "
                      "REMOTE/FLASHAIR_HOST setting, else flashair)")
          ->expected(0, 1)
          ->type_name("[HOST[:PORT]]");
  AddDryRunOption(*sub, options->dryRun);
  AddCommonOptions(*sub, options->common);
  DeclareQuestions(*sub, {});
  sub->callback([options, &exitCode] { exitCode = RunRun(*options); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
