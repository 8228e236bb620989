#include "cli/Command.h"

#include <iostream>

#include "cli/Questions.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"
#include "platform/ProgramArguments.h"
#include "platform/UserFolders.h"

namespace zab::cli {

std::vector<SetupFn>& RegisteredCommands() {
  static std::vector<SetupFn> commands;
  return commands;
}

CommandRegistrar::CommandRegistrar(SetupFn setup) { RegisteredCommands().push_back(setup); }

void AddCommonOptions(CLI::App& sub, CommonOptions& options) {
  sub.add_option("--answer", options.answers,
                 "Answer to a question by message number, e.g. 128=yes (yes|no|ok|cancel)")
      ->type_name("N=ANSWER");
  sub.add_option("--settings", options.settings,
                 std::string("Settings file (default: ZabCompiler.ini beside zabc if present, else ") +
                     UserConfigFolderHint() + "/ZabCompiler.ini)");
}

UserFiles UserFilesOf(const CommonOptions& options, bool quiet) {
  // A settings file named here that is not there is most likely a typing slip: say so. It is still
  // the one used, read as empty (the defaults) and created when a setting is saved, as the window
  // does with its own file.
  if (!quiet && !options.settings.empty() && !FileExists(options.settings)) {
    std::cerr << "zabc: warning: the settings file " << options.settings
              << " does not exist; the defaults are used and it is created when a setting is "
                 "saved"
              << std::endl;
  }
  return LocateUserFiles(options.settings);
}

CommandSession::CommandSession(const std::string& command, const CommonOptions& options,
                               bool quiet)
    : context(UserFilesOf(options, quiet)) {
  ui.quiet = quiet;
  context.ui = &ui;
  context.AllocateAddressTable();
  std::string error;
  if (!ui.SetAnswers(options.answers, error)) {
    std::cerr << "zabc " << command << ": " << error << std::endl;
    ok_ = false;
  }
}

bool TerminalUserInterface::SetAnswers(const std::vector<std::string>& answers,
                                       std::string& error) {
  for (const std::string& a : answers) {
    size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "--answer expects N=yes|no|ok|cancel, got '" + a + "'";
      return false;
    }
    int number = 0;
    try {
      number = std::stoi(a.substr(0, eq));
    } catch (...) {
      error = "--answer expects a message number before '=', got '" + a + "'";
      return false;
    }
    const std::string word = LowerAscii(a.substr(eq + 1));
    Answer answer;
    if (word == "yes") answer = Answer::Yes;
    else if (word == "no") answer = Answer::No;
    else if (word == "ok") answer = Answer::Ok;
    else if (word == "cancel") answer = Answer::Cancel;
    else {
      error = "--answer expects yes, no, ok or cancel, got '" + word + "'";
      return false;
    }
    answers_[number] = answer;
  }
  return true;
}

namespace {

bool Allowed(Buttons buttons, Answer answer) {
  switch (buttons) {
    case Buttons::Ok: return answer == Answer::Ok;
    case Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
      return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
  }
  return false;
}

Answer Unanswered(Buttons buttons) {
  return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

const char* Choices(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "ok";
    case Buttons::OkCancel: return "ok/cancel";
    case Buttons::YesNo: return "yes/no";
    case Buttons::YesNoCancel: return "yes/no/cancel";
  }
  return "";
}

}  // namespace

Answer TerminalUserInterface::ShowMessage(int number, const std::string& text, Buttons buttons,
                                          Icon icon) {
  if (quiet && buttons == Buttons::Ok && icon == Icon::Information) return Answer::Ok;
  if (progressShown_) ProgressDone();  // a box never lands in the middle of the progress line
  std::cerr << "[" << number << "] " << text << std::endl;
  if (buttons == Buttons::Ok) return Answer::Ok;

  auto it = answers_.find(number);
  if (it != answers_.end() && Allowed(buttons, it->second)) return it->second;
  const bool misfit = it != answers_.end();

  if (!interactiveChecked_) {
    interactive_ = InputIsTerminal();
    interactiveChecked_ = true;
  }
  if (interactive_) {
    for (;;) {
      std::cerr << "(" << Choices(buttons) << ")? " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) break;
      line = LowerAscii(line);
      Answer a;
      if (line == "y" || line == "yes") a = Answer::Yes;
      else if (line == "n" || line == "no") a = Answer::No;
      else if (line == "o" || line == "ok") a = Answer::Ok;
      else if (line == "c" || line == "cancel") a = Answer::Cancel;
      else continue;
      if (Allowed(buttons, a)) return a;
    }
  }
  // Say which --answer would answer it next time.
  const Answer taken = Unanswered(buttons);
  std::cerr << "zabc: question " << number << " was not answered ("
            << (misfit ? "the --answer given for it is not one of its answers"
                : interactive_ ? "no answer was read"
                               : "standard input is not a terminal")
            << "), so it was answered " << (taken == Answer::No ? "no" : "cancel")
            << "; --answer " << number << "=" << AnswerChoices(buttons) << " answers it"
            << std::endl;
  return taken;
}

void TerminalUserInterface::ShowDetail(const std::string& line) {
  if (progressShown_) ProgressDone();
  std::cerr << line << std::endl;
}

std::optional<std::string> TerminalUserInterface::ChooseFile(const FileDialogRequest& request) {
  while (!files.empty()) {
    std::string f = files.front();
    files.erase(files.begin());
    if (!request.confirmChoice || request.confirmChoice(f)) return f;
  }
  return std::nullopt;
}

void TerminalUserInterface::Progress(const std::string& label, long long done, long long total) {
  // A wait counts nothing worth a line of its own: the line shown when it began says it.
  if (quiet || !ErrorIsTerminal() || total < 0) return;
  std::string line = "\r" + label + " ";
  if (total > 0) {
    const long long percent = done >= total ? 100 : done * 100 / total;
    line += std::to_string(percent) + "% (" + std::to_string(done) + "/" + std::to_string(total) +
            " bytes)";
  } else {
    line += std::to_string(done) + " bytes";
  }
  std::cerr << line << "\x1b[K" << std::flush;  // the rest of a longer earlier line is cleared
  progressShown_ = true;
}

void TerminalUserInterface::ProgressDone() {
  if (!progressShown_) return;
  std::cerr << std::endl;
  progressShown_ = false;
}

bool TerminalUserInterface::PickRecognitionWord(RecognitionPicker& p) {
  return picker ? picker(p) : false;
}

}  // namespace zab::cli
