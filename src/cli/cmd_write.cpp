// zabc write: the window's Write for an existing .BIN file, into a stand-alone file or STARTUP.BIN.
#include <iostream>
#include <optional>

#include "base/MessageCatalogue.h"
#include "base/Diagnostic.h"
#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "compiler/SourceLoader.h"
#include "output/ImageWriter.h"

namespace zab::cli {
namespace {

// Filled by the options declared in Setup: the program to write, the file to write it to, the
// base, the recognition word, whether this is a dry run, and the common options.
struct WriteArgs {
  std::string input;
  std::string destination;
  // 0 asks for the default place given in the --base help; NonNegativeInt32 rejects negative
  // values while parsing.
  int32_t base = 0;
  WordChoice word;
  bool dryRun = false;
  CommonOptions common;
};

int RunWrite(const WriteArgs& args) {
  CommandSession session("write", args.common);
  if (!session.ok()) return kExitUsage;
  OutputContext& context = session.context;
  // The chosen word is set as the session's answer before any file is read; a word that cannot be
  // used is a usage error.
  if (!SetWordAnswer("write", args.word, session)) return kExitUsage;
  // The settings file may be neither the input nor the destination, and this is checked before the
  // program is loaded.
  if (!ShowIfFailed(session.ui,
                    SettingsApart(context.settings.path(), {args.input, args.destination}))) {
    return kExitFailure;
  }

  // The program is loaded into the context, where WriteImage reads it.
  if (!ShowIfFailed(session.ui, LoadBinaryProgram(context, args.input))) return kExitFailure;
  // CommandWrite gives WriteImage its request, then provides the report for a dry run or the
  // backup note after a real write.
  CommandWrite write(args.destination, args.dryRun);
  if (!ShowIfFailed(session.ui, WriteImage(args.destination, context, args.base, write.request))) {
    return kExitFailure;
  }
  // A dry run only describes what the write would do: no done note, no written message and no
  // backup note follow.
  if (args.dryRun) {
    std::cout << DescribeWrite(write.report, args.destination);
    return kExitSuccess;
  }
  NoteDone("the write succeeded");
  ShowMessage(session.ui, MessageId::BinaryWritten, Buttons::Ok, Icon::Warning);
  write.SayBackup(session.ui);
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<WriteArgs>();
  CLI::App* sub = root.add_subcommand(
      "write", "Write a .BIN program to a stand-alone file or into STARTUP.BIN");
  sub->add_option("input", args->input, "Binary program to write")->required();
  sub->add_option("destination", args->destination,
                  "File to write; a file named STARTUP.BIN is patched")
      ->required();
  sub->add_option("--base", args->base,
                  "Position the program is placed at (default 0: START_ADDRESS for a "
                  "stand-alone file, the recognition word's program in STARTUP.BIN)")
      ->check(NonNegativeInt32());
  AddWordOptions(*sub, args->word);
  AddDryRunOption(*sub, args->dryRun);
  AddCommonOptions(*sub, args->common);
  // Declares the questions a write may ask: whether to write over the original and whether to
  // accept an appended program.
  DeclareQuestions(*sub, {MessageId::OverwriteOriginal, MessageId::ProgramAppended});
  sub->callback([args, &exitCode] { exitCode = RunWrite(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
