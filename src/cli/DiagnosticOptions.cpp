#include "cli/DiagnosticOptions.h"

#include <string>

#include "base/SourceLocation.h"
#include "cli/Command.h"

namespace zab::cli {
namespace {

// One report line with its source line, from the line and column the place carries: no file is
// read again (a place made without its text gets its line, with the place as a byte offset).
// Coloured as --color and the terminal say.
void PrintReport(std::ostream& out, const SourcePoint& where, std::string_view severity,
                 const std::string& text) {
  out << FormatEditorReport(where, severity, text, ColorDiagnostics());
}

}  // namespace

void AddDiagnosticOptions(CLI::App& sub, DiagnosticOptions& options) {
  sub.add_flag("--Werror", options.warningsAsErrors,
               "Make warnings fail the command (exit status 1, nothing written)");
  sub.add_flag("-w", options.noWarnings, "Print no warnings");
}

void PrintEditorError(std::ostream& out, const std::vector<Diagnostic>& failure) {
  for (const Diagnostic& d : failure) {
    if (!d.where || d.where->path.empty()) continue;
    PrintReport(out, *d.where, "error", d.EnglishLine());
    return;
  }
}

bool WarningsFail(const std::vector<Warning>& warnings, int32_t dropped,
                  const DiagnosticOptions& options) {
  // Silenced warnings fail nothing, as with the compilers people know.
  return !options.noWarnings && options.warningsAsErrors && (!warnings.empty() || dropped > 0);
}

void PrintWarnings(std::ostream& out, const std::vector<Warning>& warnings, int32_t dropped,
                   const DiagnosticOptions& options) {
  if (!options.noWarnings) {
    for (const Warning& w : warnings) PrintReport(out, w.where, "warning", w.note.Text());
    if (dropped > 0) {
      out << ReportLead("zabc", "warning", ColorDiagnostics())
          << EditorNote{EditorText::WarningMoreWarnings, {std::to_string(dropped)}}.Text() << "\n";
    }
  }
  if (WarningsFail(warnings, dropped, options)) {
    out << ReportLead("zabc", "error", ColorDiagnostics())
        << "warnings are treated as errors (--Werror)\n";
  }
  out << std::flush;
}

}  // namespace zab::cli
