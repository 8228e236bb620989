// zabc: the command line over the same core as the window.
#include <iostream>
#include <string>
#include <vector>

#include "base/Version.h"
#include "cli/Command.h"
#include "platform/ProgramArguments.h"

namespace {

// The subcommand named `name`, or null.
CLI::App* FindSubcommand(CLI::App& app, const std::string& name) {
  for (CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

void SayUnknown(const std::string& name) {
  std::cerr << "zabc: unknown subcommand '" << name << "'\n"
            << "Run 'zabc help' for the list of subcommands." << std::endl;
}

// An option zabc itself does not take, given before any subcommand.
void SayUnknownOption(const std::string& option) {
  std::cerr << "zabc: unknown option " << option << "\n"
            << "Run 'zabc help' for the list of subcommands and zabc's own options." << std::endl;
}

// The words that `sub` (null: zabc itself) did not take: each option named as unknown, each
// other word as unexpected, then where to read what it takes.
void SayNotTaken(const CLI::App* sub, const std::vector<std::string>& words) {
  const std::string who = sub ? "zabc " + sub->get_name() : std::string("zabc");
  for (const std::string& word : words) {
    const bool option = word.size() > 1 && word[0] == '-';
    std::cerr << who << ": " << (option ? "unknown option " : "unexpected argument ") << word
              << "\n";
  }
  std::cerr << "Run '" << (sub ? "zabc help " + sub->get_name() : std::string("zabc help"))
            << "' for " << (sub ? "its options." : "the list of subcommands.") << std::endl;
}

// The name an option word gives: "--color" of "--color=never".
std::string OptionName(const std::string& word) {
  const size_t eq = word.find('=');
  return eq == std::string::npos ? word : word.substr(0, eq);
}

// zabc help [SUBCOMMAND]: the usage of zabc, or of one subcommand with the questions it may ask.
void AddHelpCommand(CLI::App& app, int& exitCode) {
  auto topic = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("help", "Print the usage of zabc, or of one subcommand");
  sub->add_option("subcommand", *topic, "The subcommand whose options and questions to print");
  sub->callback([&app, &exitCode, topic] {
    if (topic->empty()) {
      // Through the formatter: app.help() would show the help of the subcommand being run.
      std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
      return;
    }
    CLI::App* named = FindSubcommand(app, *topic);
    if (!named) {
      SayUnknown(*topic);
      exitCode = zab::cli::kExitUsage;
      return;
    }
    std::cout << named->help("zabc");
  });
}

}  // namespace

int main(int argc, char** argv) {
  zab::PrepareConsole();
  zab::cli::WatchStandardOutput();
  // UTF-8 arguments whatever the system's code page, handed to the parser in main's own form.
  std::vector<std::string> arguments = zab::ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  CLI::App app{"zabc - compile ZM4 programs into binary programs and send them to the robot"};
  app.name("zabc");
  app.require_subcommand(1);
  // Options are written -x and --name everywhere; on Windows a path such as /work/a.ZM4 stays a
  // path instead of being read as an option.
  app.allow_windows_style_options(false);
  // GNU style: the program, the package in brackets and the version on the first line; the
  // licence (its SPDX name) on the second.
  app.set_version_flag("--version",
                       std::string("zabc (ZabCompiler) ") + zab::kVersion + "\nLicense: MIT");
  app.set_help_all_flag("--help-all", "Print this help with the options of every subcommand");
  int exitCode = zab::cli::kExitSuccess;
  for (zab::cli::SetupFn setup : zab::cli::RegisteredCommands()) setup(app, exitCode);
  AddHelpCommand(app, exitCode);
  // -q/--quiet and --color, the same for every subcommand.
  for (CLI::App* sub : app.get_subcommands({})) zab::cli::AddOutputOptions(*sub);
  // Set after the subcommands were added, so that they do not inherit it.
  app.footer(
      "Run 'zabc help SUBCOMMAND' for the options of a subcommand and the questions it may "
      "ask.");

  // zabc alone: the usage, as a usage error.
  if (arguments.size() < 2) {
    std::cerr << app.help();
    return zab::cli::kExitUsage;
  }
  // The first word that is not an option must name a subcommand; say which word did not.
  // An option before it must be one of zabc's own (--help, --version); say which one is not.
  const std::string first = arguments[1];
  if (!first.empty() && first[0] != '-' && !FindSubcommand(app, first)) {
    SayUnknown(first);
    return zab::cli::kExitUsage;
  }
  if (first.size() > 1 && first[0] == '-' && first != "--" &&
      !app.get_option_no_throw(OptionName(first))) {
    SayUnknownOption(first);
    return zab::cli::kExitUsage;
  }
  // Standard output is checked once, after whatever ran: a report that could not be printed is
  // a failure too.
  auto finish = [&app](int status) {
    const std::vector<CLI::App*> ran = app.get_subcommands();
    return zab::cli::FinishOutput(ran.empty() ? std::string() : ran.front()->get_name(), status);
  };
  try {
    app.parse(static_cast<int>(arguments.size()), pointers.data());
  } catch (const CLI::CallForHelp& e) {
    return finish(app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return finish(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return finish(app.exit(e));
  } catch (const CLI::ExtrasError& e) {
    // CLI11 says only that some words were not expected; name them, and the subcommand.
    const std::vector<CLI::App*> ran = app.get_subcommands();
    const CLI::App* sub = ran.empty() ? nullptr : ran.front();
    std::vector<std::string> words = sub ? sub->remaining() : app.remaining();
    if (words.empty()) words = app.remaining();
    if (words.empty()) {
      app.exit(e);  // CLI11's own line, should it keep them elsewhere
    } else {
      SayNotTaken(sub, words);
    }
    return finish(zab::cli::kExitUsage);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return finish(zab::cli::kExitUsage);
  }
  return finish(exitCode);
}
