#pragma once
// A compile as the window runs it: real source files in a temporary folder, the options as a
// value, the scripted prompter recording every box.

#include <string>

#include "compiler/CompileContext.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab::test {

struct CompileHarness {
  TempDir dir;
  ScriptedUserInterface ui;
  CompileOptions options;
  CompileContext context{dir.File("ZabCompiler.ini")};

  CompileHarness() {
    context.ui = &ui;
    context.run.programDirectory = dir.path();
  }

  // Writes MAIN.ZM4 with `source`, loads it as the main program and runs Convert.
  bool Compile(const std::string& source) {
    WriteFile(dir.File("MAIN.ZM4"), source);
    if (!ShowIfFailed(ui, LoadMainProgram(context, dir.File("MAIN.ZM4")))) return false;
    return Convert();
  }

  // Convert again on what is loaded, with the options as they stand; what it says goes to the
  // recording prompter as the window would show it.
  bool Convert() {
    const CompileResult result = CompileProgram(context, options);
    Show(ui, result.diagnostics);
    return result.ok;
  }

  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }

  // The text of the one box with this number ("" when there is none).
  std::string BoxText(int number) const {
    for (const RecordedBox& b : ui.boxes) {
      if (b.number == number) return b.text;
    }
    return "";
  }
};

}  // namespace zab::test
