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
#include "platform/FileContents.h"
#include "platform/FileIdentity.h"
#include "platform/FileReasons.h"
#include "platform/Files.h"

namespace zab::cli {
namespace {

struct ExtractArgs {
  std::string startup;
  WordChoice word;
  std::string output;
  CommonOptions common;
};

// --word as a recognition number from 1 to 472; nothing after saying why.
std::optional<int> WordNumber(const ExtractArgs& args) {
  OutputContext context(UserFilesOf(args.common));
  if (!LoadWordsOption("extract", args.word, context)) return std::nullopt;
  const std::optional<std::string> field = WordField("extract", *args.word.word, context);
  if (!field) return std::nullopt;
  int number = 0;
  try {
    number = std::stoi(*field);
  } catch (...) {
    number = 0;
  }
  if (number < kRecognitionNumberMin || number > kRecognitionNumberMax) {
    std::cerr << "zabc extract: --word " << *field << " is not a recognition number from "
              << kRecognitionNumberMin << " to " << kRecognitionNumberMax << std::endl;
    return std::nullopt;
  }
  return number;
}

int RunExtract(const ExtractArgs& args) {
  if (IsStartupImagePath(args.output)) {
    // A program named STARTUP.BIN would be taken for a start-up image by every later command.
    std::cerr << "zabc extract: the program cannot be written to a file named STARTUP.BIN"
              << std::endl;
    return kExitUsage;
  }
  const std::optional<int> word = WordNumber(args);
  if (!word) return kExitUsage;
  TerminalUserInterface ui;
  // Neither the image nor the settings file is written over (a 4 MB image must not become a
  // program of a few hundred bytes).
  if (IsSameFile(args.output, args.startup)) {
    ShowMessage(ui, MessageId::DestinationIsSource, Buttons::Ok, Icon::Error, {args.output});
    return kExitFailure;
  }
  if (!SettingsApart(ui, LocateUserFiles(args.common.settings).settingsPath,
                     {args.startup, args.output})) {
    return kExitFailure;
  }
  // Only the first 192 KiB and the areas the dispatch calls are read: an image may be large.
  FilePieces file(args.startup);
  auto cannotRead = [&] {
    ShowMessage(ui, MessageId::BinaryNotRead, Buttons::Ok, Icon::Error);
    std::cerr << args.startup << ": " << FileErrorText(args.startup, file.error()) << std::endl;
    return kExitFailure;
  };
  if (!file.ok()) return cannotRead();
  const ImagePieces image = [&file](int64_t position, int64_t size) {
    return file.Read(position, size);
  };
  const std::optional<DispatchSlot> slot = FindDispatchSlot(image, *word);
  if (!file.ok()) return cannotRead();
  if (!slot) {
    ShowMessage(ui, MessageId::DispatchNotFound, Buttons::Ok, Icon::Error);
    return kExitFailure;
  }
  Diagnostic failure{MessageId::NoProgramInArea, Icon::Error, {}, {}};
  const std::optional<ExtractedProgram> program = ExtractProgram(image, *slot, failure);
  if (!file.ok()) return cannotRead();
  if (!program) {
    Show(ui, failure);
    return kExitFailure;
  }
  int error = 0;
  Show(ui, TargetWarnings(*program));
  switch (ReplaceWholeFile(args.output, program->bytes.data(), program->bytes.size(), error)) {
    case WholeFileResult::Written: break;
    case WholeFileResult::NotCreated:
    case WholeFileResult::Failed:
      ShowMessage(ui, MessageId::BinaryNotWrittenReason, Buttons::Ok, Icon::Warning,
                  {args.output + " (" + FileErrorText(args.output, error) + ")"});
      return kExitFailure;
  }
  NoteDone("the extract succeeded");
  std::cout << args.output << ": word " << *word << ", " << program->bytes.size()
            << " bytes from " << Hex(program->start) << std::endl;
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
  sub->add_option("--settings", args->common.settings,
                  "Settings file whose folder's Ninshiki.csv is read first");
  sub->callback([args, &exitCode] { exitCode = RunExtract(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
