#pragma once
// The compile options as zabc takes them, shared by the commands that compile (compile, check).

#include <CLI/CLI.hpp>

#include <string>

#include "base/Settings.h"
#include "compiler/CompileOptions.h"

namespace zab::cli {

struct CompileOptionArgs {
  int led = 1;
  int face = 1;
  int limitServoTorque = 1;
  int servoTorque = 80;
  int callWait = 0;
  int startWaitCheck = 0;
  int startWaitTime = 30;
  std::string programDir;
  int callRatio = kDefaultCallRatio;
};

void AddCompileOptions(CLI::App& sub, CompileOptionArgs& args);

// The options straight from the arguments.
CompileOptions OptionsOf(const CompileOptionArgs& args);

// The folder called files are looked for in: --program-dir, else the main program's folder.
std::string ProgramDirectoryOf(const CompileOptionArgs& args, const std::string& mainProgram);

}  // namespace zab::cli
