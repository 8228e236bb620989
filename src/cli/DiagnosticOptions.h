#pragma once
// The report an editor reads, after the numbered blocks: "PATH:LINE:COLUMN: error: TEXT" for a
// failure at a place in a source file, "...: warning: TEXT" for what compiles but is surely not
// meant, each followed by the source line and a caret under the column. --Werror makes warnings
// fail; -w silences them.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <ostream>
#include <vector>

#include "base/Diagnostic.h"

namespace zab::cli {

struct DiagnosticOptions {
  bool warningsAsErrors = false;  // --Werror
  bool noWarnings = false;        // -w
};
void AddDiagnosticOptions(CLI::App& sub, DiagnosticOptions& options);

// The error line of a failure: its first diagnostic that points into a source file (the detailed
// one; the general message after it points at the same statement). Nothing when none points.
void PrintEditorError(std::ostream& out, const std::vector<Diagnostic>& failure);

// True when the warnings fail the command: --Werror, not -w, and at least one warning.
bool WarningsFail(const std::vector<Warning>& warnings, int32_t dropped,
                  const DiagnosticOptions& options);

// The warnings, unless silenced, a line for those not kept, and a last line when they fail the
// command.
void PrintWarnings(std::ostream& out, const std::vector<Warning>& warnings, int32_t dropped,
                   const DiagnosticOptions& options);

}  // namespace zab::cli
