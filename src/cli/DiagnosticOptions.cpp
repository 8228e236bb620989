#include "cli/DiagnosticOptions.h"

#include <string>

#include "base/SourceLocation.h"
#include "compiler/CompileContext.h"
#include "platform/Files.h"

namespace zab::cli {
namespace {

// One report line with its source line; a file that cannot be read again still gets its line, with
// the place as a byte offset.
void PrintReport(std::ostream& out, const SourcePoint& where, std::string_view severity,
                 const std::string& text) {
  const SystemResult<std::string> bytes =
      ReadWholeFile(where.path, static_cast<size_t>(kSourceBufferSize));
  if (bytes.ok()) {
    out << FormatEditorReport(where.path, *bytes, where.offset, severity, text);
  } else {
    out << where.path << ": " << severity << ": " << text << " (at byte " << where.offset << ")\n";
  }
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
      out << "zabc: warning: "
          << EditorNote{EditorText::WarningMoreWarnings, {std::to_string(dropped)}}.Text() << "\n";
    }
  }
  if (WarningsFail(warnings, dropped, options)) {
    out << "zabc: error: warnings are treated as errors (--Werror)\n";
  }
  out << std::flush;
}

}  // namespace zab::cli
