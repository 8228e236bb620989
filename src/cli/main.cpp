// zabc: the command line over the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "platform/ProgramArguments.h"

int main(int argc, char** argv) {
  zab::PrepareConsole();
  // UTF-8 arguments whatever the system's code page, handed to the parser in main's own form.
  std::vector<std::string> arguments = zab::ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  CLI::App app{"zabc - compile ZM4 programs into binary programs and send them to the robot"};
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; on Windows a path such as /work/a.ZM4 stays a
  // path instead of being read as an option.
  app.allow_windows_style_options(false);
  // GNU style: the program, the package in brackets and the version on the first line.
  app.set_version_flag("--version", "zabc (ZabCompiler) 1.5.6");
  app.set_help_all_flag("--help-all", "Print this help with the options of every subcommand");
  int exitCode = zab::cli::kExitSuccess;
  for (zab::cli::SetupFn setup : zab::cli::RegisteredCommands()) setup(app, exitCode);
  try {
    app.parse(static_cast<int>(arguments.size()), pointers.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return zab::cli::kExitUsage;
  }
  return exitCode;
}
