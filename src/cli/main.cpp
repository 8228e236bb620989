// zabc: the command line over the same core as the window.
#include <iostream>

#include "cli/Command.h"

int main(int argc, char** argv) {
  CLI::App app{"zabc - compile ZM4 programs into binary programs and send them to the robot"};
  app.require_subcommand(1);
  // GNU style: the program, the package in brackets and the version on the first line.
  app.set_version_flag("--version", "zabc (ZabCompiler) 1.5.6");
  app.set_help_all_flag("--help-all", "Print this help with the options of every subcommand");
  int exitCode = zab::cli::kExitSuccess;
  for (zab::cli::SetupFn setup : zab::cli::RegisteredCommands()) setup(app, exitCode);
  try {
    app.parse(argc, argv);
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
