#pragma once
// The compile options as zabc takes them, shared by the commands that compile (compile, check).
// Each option sets one key of the settings for this run: its default and its help are that key's
// (SettingsKeys.def).

#include <CLI/CLI.hpp>

#include <string>

#include "base/Settings.h"
#include "compiler/CompileOptions.h"

namespace zab::cli {

struct CompileOptionArgs {
  int led = InfoOf(SettingKey::LedConvert).defaultNumber;
  int face = InfoOf(SettingKey::FaceConvert).defaultNumber;
  int limitServoTorque = InfoOf(SettingKey::TorqueConvert).defaultNumber;
  int servoTorque = InfoOf(SettingKey::ServoTorque).defaultNumber;
  int callWait = InfoOf(SettingKey::CallWait).defaultNumber;
  int startWaitCheck = InfoOf(SettingKey::StartWaitCheck).defaultNumber;
  int startWaitTime = InfoOf(SettingKey::StartWaitTime).defaultNumber;
  std::string programDir;  // empty: the main program's folder
  int callRatio = InfoOf(SettingKey::CallRatio).defaultNumber;
};

void AddCompileOptions(CLI::App& sub, CompileOptionArgs& args);

// The options straight from the arguments.
CompileOptions OptionsOf(const CompileOptionArgs& args);

// The folder called files are looked for in: --program-dir, else the main program's folder.
std::string ProgramDirectoryOf(const CompileOptionArgs& args, const std::string& mainProgram);

}  // namespace zab::cli
