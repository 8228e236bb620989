#pragma once
// The compiler driver: the Convert command's compile step, the whole program, one source file.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

// The Convert command's compile step: cuts the SourceBuffer back to the main program, takes the
// options, compiles, and shows 109 on success (setting imageUnsaved) or 110 with the failing file
// and position. Returns whether the compile succeeded; the caller sets the buttons.
bool CompileProgram(CompileContext& context, const CompileOptions& options);

// Start wait, main program, every called file in CallTable order, linking of calls.
bool CompileProgram(CompileContext& context);

// The statement loop over one file's text from context.compile.cursor / context.compile.fileStart.
bool CompileSourceFile(CompileContext& context);

// "%2" of message 110 for an error at `offset` bytes into a file, on 1-based `line`
// (0x0000001a(5行), or ten zeros for offset 0).
std::string FormatErrorPosition(int32_t offset, int32_t line);

}  // namespace zab
