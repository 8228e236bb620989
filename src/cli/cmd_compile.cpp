// zabc compile: the window's Convert from the command line, then the image into a .BIN file.
#include <iostream>
#include <optional>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "app/WindowCommands.h"
#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "output/ImageWriter.h"
#include "platform/Paths.h"

namespace zab::cli {
namespace {

struct CompileArgs {
  std::string mainProgram;
  std::string output;
  int led = 1;
  int face = 1;
  int limitServoTorque = 1;
  int servoTorque = 80;
  int callWait = 0;
  int startWaitCheck = 0;
  int startWaitTime = 30;
  std::string programDir;
  int callRatio = kDefaultCallRatio;
  WordChoice word;
  bool dryRun = false;
  CommonOptions common;
};

// The options straight from the arguments.
CompileOptions OptionsOf(const CompileArgs& args) {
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

// Loading the main program: the window's Load for a source file, and for a text source with
// named jumps its road through question 119 and the block-name resolver.
bool LoadMain(CompileContext& context, const std::string& path) {
  if (LoadKindOf(path) == LoadKind::Text) return LoadTextSource(context, path);
  return ShowIfFailed(*context.ui, LoadMainProgram(context, path));
}

// The image out, as the window's Write does it: a stand-alone file (written whole through a
// temporary file, relocated by START_ADDRESS when that is set), or the robot's STARTUP.BIN patched
// for the recognition word.
// A STARTUP.BIN is backed up before it changes; a dry run reports instead of writing.
bool WriteOutput(CompileContext& context, const std::string& path, bool dryRun) {
  CommandWrite write(path, dryRun);
  if (!ShowIfFailed(*context.ui, WriteImage(path, context, 0, write.request))) return false;
  if (dryRun) {
    std::cout << DescribeWrite(write.report, path);
    return true;
  }
  ShowMessage(*context.ui, MessageId::BinaryWritten, Buttons::Ok, Icon::Warning);
  write.SayBackup(*context.ui);
  return true;
}

int RunCompile(const CompileArgs& args) {
  CommandSession session("compile", args.common);
  if (!session.ok()) return kExitUsage;
  CompileContext& context = session.context;
  context.run.programDirectory = args.programDir.empty() ? FolderOf(args.mainProgram) : args.programDir;
  if (context.run.programDirectory.empty()) context.run.programDirectory = ".";
  if (!SetWordAnswer("compile", args.word, session)) return kExitUsage;

  if (LoadKindOf(args.mainProgram) == LoadKind::Binary) {
    std::cerr << args.mainProgram << ": a .BIN is already compiled; use zabc write" << std::endl;
    return kExitUsage;
  }
  if (args.dryRun && LoadKindOf(args.mainProgram) == LoadKind::Text) {
    // The text source's road writes its ZM4 file before anything is compiled.
    std::cerr << args.mainProgram << ": --dry-run changes no file, and a text source is compiled "
              << "through the ZM4 file it writes; run it on that ZM4 file" << std::endl;
    return kExitUsage;
  }
  if (!LoadMain(context, args.mainProgram)) return kExitFailure;
  const CompileResult compiled = CompileProgram(context, OptionsOf(args));
  Show(session.ui, compiled.diagnostics);
  if (!compiled.ok) return kExitFailure;
  if (!WriteOutput(context, args.output, args.dryRun)) return kExitFailure;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<CompileArgs>();
  CLI::App* sub = root.add_subcommand("compile", "Compile a ZM4 program (or a text source with named jumps) and its called files, and "
      "write the image to a .BIN or into STARTUP.BIN");
  const auto flag = CLI::IsMember({0, 1});
  sub->add_option("main", args->mainProgram, "Main ZM4 program, or a .TXT with named jumps")->required();
  sub->add_option("-o,--output", args->output,
                  "Binary program file to write; a file named STARTUP.BIN is patched")->required();
  sub->add_option("--led", args->led, "LED address conversion (default 1)")->check(flag);
  sub->add_option("--face", args->face, "Face-direction conversion (default 1)")->check(flag);
  sub->add_option("--torque-convert", args->limitServoTorque, "Servo torque conversion (default 1)")
      ->check(flag);
  // Counts and percentages go into the program as bytes: a negative one would wrap.
  sub->add_option("--servo-torque", args->servoTorque, "Servo torque percent (default 80)")
      ->check(CLI::NonNegativeNumber);
  sub->add_option("--call-wait", args->callWait, "Wait before each file's code (default 0)")
      ->check(flag);
  sub->add_option("--start-wait-check", args->startWaitCheck, "Wait at the start (default 0)")
      ->check(flag);
  sub->add_option("--start-wait-time", args->startWaitTime, "Count of the start wait (default 30)")
      ->check(CLI::NonNegativeNumber);
  sub->add_option("--program-dir", args->programDir,
                  "Folder of called files (default: the main program's folder)");
  sub->add_option("--call-retio", args->callRatio,
                  "Source bytes per unit of call wait (default 900; 0 or less means 900)");
  AddWordOptions(*sub, args->word);
  AddDryRunOption(*sub, args->dryRun);
  AddCommonOptions(*sub, args->common);
  DeclareQuestions(*sub, {117, 119, 121, 128, 129});
  sub->callback([args, &exitCode] { exitCode = RunCompile(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
