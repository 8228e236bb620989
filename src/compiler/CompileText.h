#pragma once
// A whole compile of a text held in memory: text in, bytes and diagnostics out. No settings file
// is read or written and nobody is asked anything, so a check or a test needs no window, no
// settings path and no temporary file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Diagnostic.h"
#include "compiler/CompileContext.h"
#include "compiler/CompileOptions.h"

namespace zab {

struct TextCompile {
  bool ok = false;
  std::vector<uint8_t> image;  // the compiled program (what was emitted, on failure)
  // 109 on success; otherwise what went wrong, then 110 for a failure inside a statement.
  std::vector<Diagnostic> diagnostics;
  std::vector<Warning> warnings;  // what compiles but is surely not meant
};

// Puts `text` into the context's SourceBuffer as the main program `name`, as Load does with a
// file; 130 when it is larger than the SourceBuffer.
Status LoadMainText(CompileContext& context, std::string_view text, const std::string& name);

// Compiles `text` as the main program `name`. Called files are looked for in programDirectory,
// as for a main program in that folder; one that is not there fails the compile with 103.
TextCompile CompileText(std::string_view text, const CompileOptions& options,
                        const std::string& name = "MAIN.ZM4",
                        const std::string& programDirectory = ".");

}  // namespace zab
