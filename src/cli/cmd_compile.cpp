// zabc compile: the window's Convert from the command line, then the image into a .BIN file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/MessageCatalogue.h"
#include "app/WindowControls.h"
#include "cli/Command.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "platform/Paths.h"

namespace zab::cli {
namespace {

struct CompileArgs {
  std::string mainProgram;
  std::string output;
  int led = 1;
  int face = 1;
  int torqueConvert = 1;
  int servoTorque = 80;
  int callWait = 0;
  int startWaitCheck = 0;
  int startWaitTime = 30;
  std::string programDir;
  int callRetio = 900;
  CommonOptions common;
};

// The options as the window's controls would hold them, so that the same ConvertStep reads them.
void FillControls(const CompileArgs& args, PlainWindowControls& controls) {
  controls.SetChecked(kCheckLedConvert, args.led == 1);
  controls.SetChecked(kCheckFaceConvert, args.face == 1);
  controls.SetChecked(kCheckTorqueConvert, args.torqueConvert == 1);
  controls.SetFieldText(kFieldServoTorque, std::to_string(args.servoTorque));
  controls.SetChecked(kCheckCallWait, args.callWait == 1);
  controls.SetChecked(kCheckStartWait, args.startWaitCheck == 1);
  controls.SetFieldText(kFieldStartWaitTime, std::to_string(args.startWaitTime));
}

// Loading the main program: the window's Load for a source file.
bool LoadMain(CompileContext& context, const std::string& path) {
  return LoadMainProgram(context, path);
}

// The image into a stand-alone file: written beside the target under a temporary name and renamed
// over it, so that a failed write never leaves a half-written program behind.
bool WriteOutput(CompileContext& context, const std::string& path) {
  const std::string temp = JoinPath(FolderOf(path), "." + FileNameOf(path) + ".XXXXXX");
  std::string name = temp;
  int fd = ::mkstemp(name.data());
  bool ok = fd >= 0;
  if (ok) {
    // mkstemp makes the file private; give it the permissions a new file normally gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  const uint8_t* data = context.imageBuffer.get();
  int64_t done = 0;
  while (ok && done < context.imageLength) {
    const ssize_t put = ::write(fd, data + done, static_cast<size_t>(context.imageLength - done));
    if (put <= 0) ok = false;
    else done += put;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  const int error = ok ? 0 : errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false;
  if (ok && ::rename(name.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    const std::string reason = std::strerror(error ? error : errno);
    if (fd >= 0) ::unlink(name.c_str());
    ShowMessage(*context.ui, 108, Buttons::Ok, Icon::Warning);
    std::cerr << path << ": " << reason << std::endl;
    return false;
  }
  return true;
}

int RunCompile(const CompileArgs& args) {
  TerminalUserInterface ui;
  std::string error;
  if (!ui.SetAnswers(args.common.answers, error)) {
    std::cerr << error << std::endl;
    return kExitUsage;
  }
  CompileContext context(SettingsPath(args.common));
  context.ui = &ui;
  PlainWindowControls controls;
  FillControls(args, controls);
  context.ownerWindow = &controls;
  context.AllocateAddressTable();
  context.programDirectory = args.programDir.empty() ? FolderOf(args.mainProgram) : args.programDir;
  if (context.programDirectory.empty()) context.programDirectory = ".";
  context.callRetio = args.callRetio;

  if (!LoadMain(context, args.mainProgram)) return kExitFailure;
  if (!ConvertStep(context)) return kExitFailure;
  if (!WriteOutput(context, args.output)) return kExitFailure;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<CompileArgs>();
  CLI::App* sub = root.add_subcommand("compile", "Compile a ZM4 program and its called files into a .BIN");
  const auto flag = CLI::IsMember({0, 1});
  sub->add_option("main", args->mainProgram, "Main ZM4 program")->required();
  sub->add_option("-o,--output", args->output, "Binary program file to write")->required();
  sub->add_option("--led", args->led, "LED address conversion (default 1)")->check(flag);
  sub->add_option("--face", args->face, "Face-direction conversion (default 1)")->check(flag);
  sub->add_option("--torque-convert", args->torqueConvert, "Servo torque conversion (default 1)")
      ->check(flag);
  sub->add_option("--servo-torque", args->servoTorque, "Servo torque percent (default 80)");
  sub->add_option("--call-wait", args->callWait, "Wait before each file's code (default 0)")
      ->check(flag);
  sub->add_option("--start-wait-check", args->startWaitCheck, "Wait at the start (default 0)")
      ->check(flag);
  sub->add_option("--start-wait-time", args->startWaitTime, "Count of the start wait (default 30)");
  sub->add_option("--program-dir", args->programDir,
                  "Folder of called files (default: the main program's folder)");
  sub->add_option("--call-retio", args->callRetio,
                  "Source bytes per unit of call wait (default 900; 0 or less means 900)");
  AddCommonOptions(*sub, args->common);
  sub->callback([args, &exitCode] { exitCode = RunCompile(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
