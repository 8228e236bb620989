/*
 * Turns the compile settings into command-line options, each with the help and default of its
 * settings key. AddCompileOptions binds them to a CompileOptionArgs, whose fields hold the keys'
 * defaults until CLI11 parses. OptionsOf then converts the parsed integers into CompileOptions,
 * and ProgramDirectoryOf picks the folder for called files, both reading that same struct.
 */
#include "cli/CompileOptionArgs.h"

#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "platform/Paths.h"

namespace zab::cli {

namespace {

// The help of the option that sets `key`: the settings table's, with its default in place.
std::string HelpOf(SettingKey key) {
  const SettingInfo& info = InfoOf(key);
  // The help text's placeholder gets the key's default number, so the help shows the default the
  // matching field starts with.
  return FormatMessage(info.help, {std::to_string(info.defaultNumber)});
}

}  // namespace

void AddCompileOptions(CLI::App& sub, CompileOptionArgs& args) {
  // The on/off settings take only 0 or 1.
  const auto flag = CLI::IsMember({0, 1});
  sub.add_option("--led", args.led, HelpOf(SettingKey::LedConvert))->check(flag);
  sub.add_option("--face", args.face, HelpOf(SettingKey::FaceConvert))->check(flag);
  sub.add_option("--torque-convert", args.limitServoTorque, HelpOf(SettingKey::TorqueConvert))
      ->check(flag);
  // Counts and percentages go into the program as bytes: a negative one would wrap.
  sub.add_option("--servo-torque", args.servoTorque, HelpOf(SettingKey::ServoTorque))
      ->check(NonNegativeInt32());
  sub.add_option("--call-wait", args.callWait, HelpOf(SettingKey::CallWait))->check(flag);
  sub.add_option("--start-wait-check", args.startWaitCheck, HelpOf(SettingKey::StartWaitCheck))
      ->check(flag);
  sub.add_option("--start-wait-time", args.startWaitTime, HelpOf(SettingKey::StartWaitTime))
      ->check(NonNegativeInt32());
  sub.add_option("--program-dir", args.programDir, HelpOf(SettingKey::ProgramDirectory));
  sub.add_option("--call-retio", args.callRatio, HelpOf(SettingKey::CallRatio));
}

CompileOptions OptionsOf(const CompileOptionArgs& args) {
  CompileOptions o;
  // Only 1 turns a switch on; 0, the only other value the check lets through, leaves it off.
  o.moveLedAddresses = args.led == 1;
  o.rewriteFaceTests = args.face == 1;
  o.limitServoTorque = args.limitServoTorque == 1;
  o.servoTorque = args.servoTorque;
  o.callWait = args.callWait == 1;
  o.startWaitCheck = args.startWaitCheck == 1;
  o.startWaitTime = args.startWaitTime;
  o.callRatio = args.callRatio;
  return o;
}

std::string ProgramDirectoryOf(const CompileOptionArgs& args, const std::string& mainProgram) {
  const std::string folder = args.programDir.empty() ? FolderOf(mainProgram) : args.programDir;
  // When neither --program-dir nor the main program's path gives a folder, "." is used, the
  // current folder.
  return folder.empty() ? "." : folder;
}

}  // namespace zab::cli
