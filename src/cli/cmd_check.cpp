// zabc check: the whole compile with every diagnostic, writing nothing — what an editor runs on
// save. A text source with named jumps is resolved in memory; the settings are neither read nor
// written.
#include <iostream>

#include "app/WindowCommands.h"
#include "base/SourceLocation.h"
#include "cli/Command.h"
#include "cli/CompileOptionArgs.h"
#include "cli/DiagnosticOptions.h"
#include "cli/Questions.h"
#include "compiler/CompileText.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "resolver/BlockNameResolver.h"

namespace zab::cli {
namespace {

struct CheckArgs {
  std::string mainProgram;
  CompileOptionArgs options;
  DiagnosticOptions diagnostics;
  std::vector<std::string> answers;
};

// Places in the ZM4 text made in memory are places in the text source the person edits, whose
// lines are `textLines`.
void PointIntoTextSource(const Resolution& r, const std::string& textPath, SourceLines& textLines,
                         SourcePoint& where) {
  if (where.path != r.zm4Path) return;
  where = textLines.Point(textPath, r.SourceOffsetOf(where.offset));
}

int RunCheck(const CheckArgs& args) {
  TerminalUserInterface ui;
  std::string error;
  if (!ui.SetAnswers(args.answers, error)) {
    std::cerr << "zabc check: " << error << std::endl;
    return kExitUsage;
  }
  const LoadKind kind = LoadKindOf(args.mainProgram);
  if (kind == LoadKind::Binary) {
    std::cerr << args.mainProgram << ": a .BIN is already compiled; there is nothing to check"
              << std::endl;
    return kExitUsage;
  }

  CompileContext context("");  // no settings file: nothing is read or written
  context.ui = &ui;
  context.run.programDirectory = ProgramDirectoryOf(args.options, args.mainProgram);

  Resolution resolved;
  if (kind == LoadKind::Text) {
    resolved = ResolveText(ui, args.mainProgram, ResolveInto::Memory);
    if (!ShowIfFailed(ui, resolved.status)) {
      PrintEditorError(std::cerr, resolved.status.failures());
      return kExitFailure;
    }
    if (!ShowIfFailed(ui, LoadMainText(context, resolved.zm4Text, resolved.zm4Path))) {
      return kExitFailure;
    }
  } else if (!ShowIfFailed(ui, LoadMainProgram(context, args.mainProgram))) {
    return kExitFailure;
  }

  CompileResult compiled = CompileProgram(context, OptionsOf(args.options));
  if (kind == LoadKind::Text) {
    SourceLines textLines(resolved.sourceText);
    for (Diagnostic& d : compiled.diagnostics) {
      if (d.where) PointIntoTextSource(resolved, args.mainProgram, textLines, *d.where);
    }
    for (Warning& w : compiled.warnings) {
      PointIntoTextSource(resolved, args.mainProgram, textLines, w.where);
    }
  }
  // A check that passes says nothing but its warnings: there is no program to write out.
  if (!compiled.ok) {
    Show(ui, compiled.diagnostics);
    PrintEditorError(std::cerr, compiled.diagnostics);
  }
  PrintWarnings(std::cerr, compiled.warnings, compiled.warningsDropped, args.diagnostics);
  if (!compiled.ok || WarningsFail(compiled.warnings, compiled.warningsDropped, args.diagnostics)) {
    return kExitFailure;
  }
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<CheckArgs>();
  CLI::App* sub = root.add_subcommand(
      "check",
      "Compile a ZM4 program (or a .TXT with named jumps) and its called files and report every "
      "error and warning, writing nothing; exit status 0 when it compiles");
  sub->add_option("main", args->mainProgram, "Main ZM4 program, or a .TXT with named jumps")
      ->required();
  AddCompileOptions(*sub, args->options);
  AddDiagnosticOptions(*sub, args->diagnostics);
  sub->add_option("--answer", args->answers,
                  "Answer to a question by message number, e.g. 121=yes (yes|no|ok|cancel)")
      ->type_name("N=ANSWER");
  DeclareQuestions(*sub, {MessageId::ProgramNotFoundSwitchFolder, MessageId::HexTargetAsBlockName});
  sub->callback([args, &exitCode] { exitCode = RunCheck(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
