// zabc compile: the window's Convert from the command line, then the image into a .BIN file.
#include <iostream>
#include <optional>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "app/WindowCommands.h"
#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/CompileOptionArgs.h"
#include "cli/DiagnosticOptions.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "output/ImageWriter.h"
#include "platform/Paths.h"
#include "resolver/BlockNameResolver.h"

namespace zab::cli {
namespace {

struct CompileArgs {
  std::string mainProgram;
  std::string output;
  CompileOptionArgs options;
  WordChoice word;
  bool dryRun = false;
  DiagnosticOptions diagnostics;
  CommonOptions common;
};

// Loading the main program: the window's Load for a source file, and for a text source with
// named jumps its road through question 119 and the block-name resolver.
bool LoadMain(CompileContext& context, const std::string& path) {
  if (LoadKindOf(path) == LoadKind::Text) {
    std::vector<Diagnostic> failures;
    const bool loaded = LoadTextSource(context, path, &failures);
    PrintEditorError(std::cerr, failures);
    return loaded;
  }
  return ShowIfFailed(*context.ui, LoadMainProgram(context, path));
}

// The image out, as the window's Write does it: a stand-alone file (written whole through a
// temporary file, relocated by START_ADDRESS when that is set), or the robot's STARTUP.BIN patched
// for the recognition word.
// A STARTUP.BIN is backed up before it changes; a dry run reports instead of writing.
bool WriteOutput(OutputContext& context, const std::string& path, bool dryRun) {
  CommandWrite write(path, dryRun);
  if (!ShowIfFailed(*context.ui, WriteImage(path, context, 0, write.request))) return false;
  if (dryRun) {
    std::cout << DescribeWrite(write.report, path);
    return true;
  }
  NoteDone("the compile succeeded");
  ShowMessage(*context.ui, MessageId::BinaryWritten, Buttons::Ok, Icon::Warning);
  write.SayBackup(*context.ui);
  return true;
}

int RunCompile(const CompileArgs& args) {
  CommandSession session("compile", args.common);
  if (!session.ok()) return kExitUsage;
  OutputContext& context = session.context;
  context.run.programDirectory = ProgramDirectoryOf(args.options, args.mainProgram);
  if (!SetWordAnswer("compile", args.word, session)) return kExitUsage;

  if (LoadKindOf(args.mainProgram) == LoadKind::Binary) {
    std::cerr << args.mainProgram << ": a .BIN is already compiled; use zabc write" << std::endl;
    return kExitUsage;
  }
  if (args.dryRun && LoadKindOf(args.mainProgram) == LoadKind::Text) {
    // The text source's road writes its ZM4 file before anything is compiled.
    std::cerr << args.mainProgram << ": --dry-run changes no file, and a text source is compiled "
              << "through the ZM4 file it writes; run it on that ZM4 file" << std::endl;
    return kExitUsage;
  }
  // The text source's road writes its ZM4 file beside it.
  std::vector<std::string> files{args.mainProgram, args.output};
  if (LoadKindOf(args.mainProgram) == LoadKind::Text) files.push_back(Zm4PathFor(args.mainProgram));
  if (!ShowIfFailed(session.ui, SettingsApart(context.settings.path(), files))) return kExitFailure;
  if (!LoadMain(context, args.mainProgram)) return kExitFailure;
  const CompileResult compiled = CompileProgram(context, OptionsOf(args.options));
  // Warnings made errors fail the compile: its success (109) is not told then.
  const bool warningsFail =
      WarningsFail(compiled.warnings, compiled.warningsDropped, args.diagnostics);
  if (!compiled.ok || !warningsFail) Show(session.ui, compiled.diagnostics);
  if (!compiled.ok) PrintEditorError(std::cerr, compiled.diagnostics);
  PrintWarnings(std::cerr, compiled.warnings, compiled.warningsDropped, args.diagnostics);
  if (!compiled.ok || warningsFail) return kExitFailure;
  // The files the compile called are known now, before anything of the image is written.
  if (!ShowIfFailed(session.ui,
                    SettingsApart(context.settings.path(), context.source.calledPaths))) {
    return kExitFailure;
  }
  if (!WriteOutput(context, args.output, args.dryRun)) return kExitFailure;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<CompileArgs>();
  CLI::App* sub = root.add_subcommand(
      "compile",
      "Compile a ZM4 program (or a text source with named jumps) and its called files, and "
      "write the image to a .BIN or into STARTUP.BIN");
  sub->add_option("main", args->mainProgram, "Main ZM4 program, or a .TXT with named jumps")
      ->required();
  sub->add_option("-o,--output", args->output,
                  "Binary program file to write; a file named STARTUP.BIN is patched")
      ->required();
  AddCompileOptions(*sub, args->options);
  AddDiagnosticOptions(*sub, args->diagnostics);
  AddWordOptions(*sub, args->word);
  AddDryRunOption(*sub, args->dryRun);
  AddCommonOptions(*sub, args->common);
  DeclareQuestions(*sub, {MessageId::ProgramNotFoundSwitchFolder, MessageId::ConvertTextSource,
                          MessageId::HexTargetAsBlockName, MessageId::OverwriteOriginal,
                          MessageId::ProgramAppended});
  sub->callback([args, &exitCode] { exitCode = RunCompile(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
