// zabc check: the whole compile with every diagnostic, writing nothing — what an editor runs on
// save. A text source with named jumps is resolved in memory; the settings are neither read nor
// written. With --json the diagnostics come as one JSON document on standard output, for editors
// and CI, instead of the numbered blocks and report lines.
#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>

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
  bool json = false;
};

// Places in the ZM4 text made in memory are places in the text source the person edits, whose
// lines are `textLines`.
void PointIntoTextSource(const Resolution& r, const std::string& textPath, SourceLines& textLines,
                         SourcePoint& where) {
  if (where.path != r.zm4Path) return;
  where = textLines.Point(textPath, r.SourceOffsetOf(where.offset));
}

// What the check says, as it goes: the numbered blocks and report lines on standard error, or,
// with --json, the same diagnostics gathered into one document printed at the end.
class CheckReport {
 public:
  CheckReport(UserInterface& ui, const CheckArgs& args) : ui_(ui), args_(args) {}

  // Tells whether `status` went well; a failure is shown (with the editor's line when
  // `editorLine`) or kept for the document. A cancelled question fails with nothing to tell.
  bool Passed(const Status& status, bool editorLine) {
    if (status.ok()) return true;
    Failed(status.failures(), editorLine);
    return false;
  }
  void Failed(const std::vector<Diagnostic>& failures, bool editorLine) {
    if (!args_.json) {
      Show(ui_, failures);
      if (editorLine) PrintEditorError(std::cerr, failures);
      return;
    }
    for (const Diagnostic& d : failures) {
      Add(d.where ? &*d.where : nullptr, "error", d.Number(), d.EnglishLine());
    }
  }
  void Warnings(const std::vector<Warning>& warnings, int32_t dropped) {
    if (!args_.json) {
      PrintWarnings(std::cerr, warnings, dropped, args_.diagnostics);
      return;
    }
    dropped_ = dropped;
    if (args_.diagnostics.noWarnings) return;
    for (const Warning& w : warnings) Add(&w.where, "warning", std::nullopt, w.note.Text());
  }
  // Prints the document, with --json, and gives the exit status.
  int Finish(int status) {
    if (!args_.json) return status;
    nlohmann::json document = {
        {"path", args_.mainProgram},
        {"ok", status == kExitSuccess},
        {"diagnostics", entries_},
        {"warningsNotListed", args_.diagnostics.noWarnings ? 0 : dropped_},
    };
    // Bytes that are no UTF-8 (a path in another encoding) become U+FFFD: the document stays
    // one that every reader takes.
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << std::endl;
    return status;
  }

 private:
  // One diagnostic: its file, line and column (null where it points at no place in a source),
  // severity, message number (null for a warning, which has none) and English line.
  void Add(const SourcePoint* where, const char* severity, std::optional<int> number,
           const std::string& text) {
    nlohmann::json entry;
    const bool placed = where && !where->path.empty();
    entry["path"] = placed ? nlohmann::json(where->path) : nlohmann::json(args_.mainProgram);
    entry["line"] = placed && where->line > 0 ? nlohmann::json(where->line) : nlohmann::json();
    entry["column"] = placed && where->line > 0 ? nlohmann::json(where->column) : nlohmann::json();
    entry["offset"] = placed ? nlohmann::json(where->offset) : nlohmann::json();
    entry["severity"] = severity;
    entry["message"] = number ? nlohmann::json(*number) : nlohmann::json();
    entry["text"] = text;
    entries_.push_back(std::move(entry));
  }

  UserInterface& ui_;
  const CheckArgs& args_;
  nlohmann::json entries_ = nlohmann::json::array();
  int32_t dropped_ = 0;
};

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
  CheckReport report(ui, args);

  Resolution resolved;
  if (kind == LoadKind::Text) {
    resolved = ResolveText(ui, args.mainProgram, ResolveInto::Memory);
    if (!report.Passed(resolved.status, true)) return report.Finish(kExitFailure);
    if (!report.Passed(LoadMainText(context, resolved.zm4Text, resolved.zm4Path), false)) {
      return report.Finish(kExitFailure);
    }
  } else if (!report.Passed(LoadMainProgram(context, args.mainProgram), false)) {
    return report.Finish(kExitFailure);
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
  if (!compiled.ok) report.Failed(compiled.diagnostics, true);
  report.Warnings(compiled.warnings, compiled.warningsDropped);
  if (!compiled.ok || WarningsFail(compiled.warnings, compiled.warningsDropped, args.diagnostics)) {
    return report.Finish(kExitFailure);
  }
  return report.Finish(kExitSuccess);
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
  sub->add_flag("--json", args->json,
                "Print the diagnostics as one JSON document on standard output (path, line, "
                "column, severity, message number, text) instead of the report lines");
  DeclareQuestions(*sub, {MessageId::ProgramNotFoundSwitchFolder, MessageId::HexTargetAsBlockName});
  sub->callback([args, &exitCode] { exitCode = RunCheck(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
