#pragma once
// The compiler driver: the Convert command's compile step, the whole program, one source file.

#include <string>
#include <vector>

#include "compiler/CompileContext.h"

namespace zab {

// What a compile tells the person: 109 on success; on failure what went wrong, then (for a
// failure inside a statement) 110 with the file and the position.
struct CompileResult {
  bool ok = false;
  std::vector<Diagnostic> diagnostics;
  // What compiles but is surely not meant; never a failure, shown only where a report is read.
  std::vector<Warning> warnings;
  int32_t warningsDropped = 0;  // more warnings than were kept
};

// The Convert command's compile step: cuts the SourceBuffer back to the main program, takes the
// options and compiles (setting image.unsaved on success). Only questions go to the person on the
// way (117); the caller shows the result and sets the buttons.
CompileResult CompileProgram(CompileContext& context, const CompileOptions& options);

// Start wait, main program, every called file in CallTable order, linking of calls. False after
// recording in context.compile.diagnostics what went wrong.
bool CompileProgram(CompileContext& context);

// The statement loop over one file's text from context.compile.cursor / context.compile.fileStart;
// a failure inside it is followed by 110 pointing at the statement.
bool CompileSourceFile(CompileContext& context);

// The names of the files the loaded text calls (<call filename="...">) from `from` to the fill
// level, each once (letters compared without case), in the order of their first call: what the
// compile will look for, found without compiling.
std::vector<std::string> CalledFileNames(const CompileContext& context, int32_t from = 0);

// "%2" of message 110 for an error at `offset` bytes into a file, on 1-based `line`
// (0x0000001a(5行), or ten zeros for offset 0).
std::string FormatErrorPosition(int32_t offset, int32_t line);

}  // namespace zab
