// zabc extract STARTUP.BIN --word N -o PROG.BIN: the program of one recognition word taken out of
// the start-up image as a stand-alone binary program (one that zabc dump lists and zabc write puts
// back).
#include <cstring>
#include <iostream>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "output/ImageWriter.h"
#include "output/ProgramExtract.h"
#include "output/RecognitionPicker.h"
#include "output/StartupPatch.h"
#include "platform/FileContents.h"
#include "platform/FileIdentity.h"
#include "platform/Files.h"

namespace zab::cli {
namespace {

struct ExtractArgs {
  std::string startup;
  WordChoice word;
  std::string output;
  CommonOptions common;
};

int RunExtract(const ExtractArgs& args) {
  if (IsStartupImagePath(args.output)) {
    // A program named STARTUP.BIN would be taken for a start-up image by every later command.
    std::cerr << "zabc extract: the program cannot be written to a file named STARTUP.BIN"
              << std::endl;
    return kExitUsage;
  }
  const std::optional<int> word =
      RecognitionNumberOption("extract", args.word, UserFilesOf(args.common));
  if (!word) return kExitUsage;
  TerminalUserInterface ui;
  // Neither the image nor the settings file is written over (a 4 MB image must not become a
  // program of a few hundred bytes).
  if (IsSameFile(args.output, args.startup)) {
    ShowMessage(ui, MessageId::DestinationIsSource, Buttons::Ok, Icon::Error, {args.output});
    return kExitFailure;
  }
  if (!ShowIfFailed(ui, SettingsApart(LocateUserFiles(args.common.settings).settingsPath,
                                      {args.startup, args.output}))) {
    return kExitFailure;
  }
  const std::optional<ExtractedProgram> extracted = ReadWordProgram(ui, args.startup, *word);
  if (!extracted) return kExitFailure;
  const ExtractedProgram& program = *extracted;
  // A failure is reported as every writer of a file reports it: 108 when not even a file could
  // be made, else 141.
  if (SystemStatus written =
          ReplaceWholeFile(args.output, program.bytes.data(), program.bytes.size());
      !written.ok()) {
    Show(ui, WriteFailure(written.error()));
    return kExitFailure;
  }
  NoteDone("the extract succeeded");
  if (!Output().quiet) {
    std::cout << args.output << ": word " << *word << ", " << program.bytes.size() << " bytes from "
              << Hex(program.start) << std::endl;
  }
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<ExtractArgs>();
  CLI::App* sub = root.add_subcommand(
      "extract", "Take the program of one recognition word out of STARTUP.BIN as a .BIN program");
  sub->add_option("startup", args->startup, "The robot's start-up image")->required();
  sub->add_option("--word", args->word.word, "Recognition number (1-472), or word of the list")
      ->required()
      ->type_name("N|WORD");
  AddWordsFileOption(*sub, args->word.wordsFile);
  sub->add_option("-o,--output", args->output, "Binary program file to write")->required();
  AddSettingsOption(*sub, args->common.settings);
  sub->callback([args, &exitCode] { exitCode = RunExtract(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
