#include "cli/CompileOptionArgs.h"

#include "cli/Command.h"
#include "platform/Paths.h"

namespace zab::cli {

void AddCompileOptions(CLI::App& sub, CompileOptionArgs& args) {
  const auto flag = CLI::IsMember({0, 1});
  sub.add_option("--led", args.led, "LED address conversion (default 1)")->check(flag);
  sub.add_option("--face", args.face, "Face-direction conversion (default 1)")->check(flag);
  sub.add_option("--torque-convert", args.limitServoTorque, "Servo torque conversion (default 1)")
      ->check(flag);
  // Counts and percentages go into the program as bytes: a negative one would wrap.
  sub.add_option("--servo-torque", args.servoTorque, "Servo torque percent (default 80)")
      ->check(NonNegativeInt32());
  sub.add_option("--call-wait", args.callWait, "Wait before each file's code (default 0)")
      ->check(flag);
  sub.add_option("--start-wait-check", args.startWaitCheck, "Wait at the start (default 0)")
      ->check(flag);
  sub.add_option("--start-wait-time", args.startWaitTime, "Count of the start wait (default 30)")
      ->check(NonNegativeInt32());
  sub.add_option("--program-dir", args.programDir,
                 "Folder of called files (default: the main program's folder)");
  sub.add_option("--call-retio", args.callRatio,
                 "Source bytes per unit of call wait (default 900; 0 or less means 900)");
}

CompileOptions OptionsOf(const CompileOptionArgs& args) {
  CompileOptions o;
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
  return folder.empty() ? "." : folder;
}

}  // namespace zab::cli
