/*
 * Builds the shared pieces of zabc's subcommands. A registry is filled by each subcommand's static
 * CommandRegistrar before main runs. The quiet and colour choices live in one process-wide
 * OutputOptions, and the settings-file options come with their warnings. The terminal prompter
 * prints numbered boxes and answers questions from --answer, from the terminal, or with a
 * fallback. WatchStandardOutput wraps standard output once, so that FinishOutput, called at the
 * end of a command, can give the system's reason for the first failed write and name the change
 * NoteDone recorded. CommandSession ties one prompter to one TransferContext for a command's run.
 */
#include "cli/Command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/MessageCatalogue.h"
#include "cli/Questions.h"
#include "platform/FileIdentity.h"
#include "platform/FileReasons.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"
#include "platform/ProgramArguments.h"
#include "platform/UserFolders.h"

namespace zab::cli {

// A function-local static is built on its first call, so a registrar running during static
// initialisation in another file never pushes into a vector that is not yet constructed.
std::vector<SetupFn>& RegisteredCommands() {
  static std::vector<SetupFn> commands;
  return commands;
}

CommandRegistrar::CommandRegistrar(SetupFn setup) { RegisteredCommands().push_back(setup); }

// Both bounds are inclusive: 0 and 2147483647 pass, -1 is refused.
CLI::Validator NonNegativeInt32() {
  return CLI::Range(int32_t{0}, std::numeric_limits<int32_t>::max(), "NONNEGATIVE");
}

std::optional<int> LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  // The sign is noted before it is skipped, and digits marks where the digits must start, so a
  // lone sign such as "-" or "+x" leaves i equal to digits and gives nothing.
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t digits = i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The bound is INT_MAX + 1 so that "-2147483648" survives the loop. Testing after every digit
    // also keeps the int64_t from overflowing on a long run of digits.
    if (value > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
  }
  if (i == digits) return std::nullopt;
  if (negative) value = -value;
  // Only a positive value can still be too big here: "2147483648" passes the loop's bound and is
  // refused now, while "-2147483648" was negated first and fits.
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// One set per process, shared by every subcommand's options and read by the prompter and
// ColorDiagnostics.
OutputOptions& Output() {
  static OutputOptions options;
  return options;
}

void AddOutputOptions(CLI::App& sub) {
  // CLI11 throws when an option name is added twice, so a subcommand that already has --quiet or
  // --color keeps its own.
  if (!sub.get_option_no_throw("--quiet")) {
    sub.add_flag("-q,--quiet", Output().quiet,
                 "Print nothing but errors, warnings and questions (no success messages, no "
                 "summary, no progress)");
  }
  if (!sub.get_option_no_throw("--color")) {
    // CheckedTransformer turns each word into its ColorMode and refuses any other word when the
    // arguments are parsed.
    const std::map<std::string, ColorMode> modes{
        {"auto", ColorMode::Auto}, {"always", ColorMode::Always}, {"never", ColorMode::Never}};
    sub.add_option("--color", Output().color,
                   "Colour the error and warning reports: auto (when standard error is a "
                   "terminal and NO_COLOR is not set), always or never")
        ->transform(CLI::CheckedTransformer(modes))
        ->type_name("WHEN")
        ->option_text("WHEN (auto|always|never)");
  }
}

bool ColorDiagnostics() {
  switch (Output().color) {
    case ColorMode::Always: return true;
    case ColorMode::Never: return false;
    case ColorMode::Auto: break;
  }
  // Only Auto reaches here: colour is used when NO_COLOR does not ask otherwise and standard error
  // can show it.
  return !NoColorRequested() && ErrorShowsColor();
}

void AddCommonOptions(CLI::App& sub, CommonOptions& options) {
  sub.add_option("--answer", options.answers,
                 "Answer to a question by message number, e.g. 128=yes (yes|no|ok|cancel)")
      ->type_name("N=ANSWER");
  AddSettingsOption(sub, options.settings);
}

void AddSettingsOption(CLI::App& sub, std::string& settings) {
  sub.add_option(
      "--settings", settings,
      std::string("Settings file (default: ZabCompiler.ini beside zabc if present, else ") +
          UserConfigFolderHint() + "/ZabCompiler.ini)");
}

UserFiles UserFilesOf(const CommonOptions& options, bool quiet) {
  // A settings file named here that is not there is most likely a typing slip: say so. It is still
  // the one used, read as empty (the defaults) and created when a setting is saved, as the window
  // does with its own file. A folder or a special file in its place is said to be one: nothing is
  // read from it and no setting can be saved there.
  if (!quiet && !options.settings.empty()) {
    switch (KindOfPath(options.settings)) {
      case PathKind::RegularFile: break;
      case PathKind::Missing:
        std::cerr << "zabc: warning: the settings file " << options.settings
                  << " does not exist; the defaults are used and it is created when a setting "
                     "is saved"
                  << std::endl;
        break;
      case PathKind::Folder:
        std::cerr << "zabc: warning: the settings file " << options.settings
                  << " is a folder, not a file; the defaults are used and no setting can be saved"
                  << std::endl;
        break;
      case PathKind::Other:
        std::cerr << "zabc: warning: the settings file " << options.settings
                  << " is not a regular file; the defaults are used and no setting can be saved"
                  << std::endl;
        break;
    }
  }
  // The warning above changes nothing here: the named file, or an empty name for the default
  // search, is passed on as given.
  return LocateUserFiles(options.settings);
}

Status SettingsApart(const std::string& settings, const std::vector<std::string>& files) {
  // The first of files that IsSameFile matches stops the loop with SettingsIsOperationFile naming
  // the settings file; an empty list, or no match, gives the empty Status.
  for (const std::string& file : files) {
    if (IsSameFile(settings, file)) {
      return Diagnostic{MessageId::SettingsIsOperationFile, Icon::Error, {settings}};
    }
  }
  return {};
}

namespace {

std::string& DoneNoteText() {
  // Empty until NoteDone is called; FinishOutput uses it only when it is not empty and the command
  // succeeded.
  static std::string note;
  return note;
}

// std::cout's own buffer, passed through; the errno of its first failing write or flush is kept,
// before a later call can overwrite it.
class WatchedOutput : public std::streambuf {
 public:
  // inner_ is std::cout's earlier buffer; this class never deletes it.
  explicit WatchedOutput(std::streambuf* inner) : inner_(inner) {}
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    // An EOF passed in has nothing to write, so it is not counted as a failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // errno is cleared first so that a failure of the inner buffer is not blamed on a value left
    // by an earlier call.
    errno = 0;
    const int_type put = inner_->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(put, traits_type::eof())) Keep();
    return put;
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    errno = 0;
    const std::streamsize put = inner_->sputn(text, n);
    // A short count counts as a failure even when part of the text was written.
    if (put != n) Keep();
    return put;
  }
  int sync() override {
    errno = 0;
    const int synced = inner_->pubsync();
    if (synced != 0) Keep();
    return synced;
  }

 private:
  // Only the first failure is kept; when the inner buffer failed without setting errno, EIO is
  // kept instead.
  void Keep() {
    if (error_ == 0) error_ = errno ? errno : EIO;
  }
  std::streambuf* inner_;
  int error_ = 0;
};

// Set once by WatchStandardOutput; FinishOutput reads null as no kept reason.
WatchedOutput* g_watchedOutput = nullptr;

}  // namespace

void NoteDone(const std::string& what) { DoneNoteText() = what; }

void WatchStandardOutput() {
  // A second call would wrap the wrapper, so it returns at once.
  if (g_watchedOutput) return;
  // Never destroyed: std::cout is flushed once more as the program ends.
  g_watchedOutput = new WatchedOutput(std::cout.rdbuf());
  std::cout.rdbuf(g_watchedOutput);
}

int FinishOutput(const std::string& command, int exitCode) {
  // errno is cleared so that flushError below holds only what these two flushes set.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int flushError = errno;
  // Nothing failed: the exit status passes through unchanged.
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return exitCode;
  // The reason kept by the watch wins, else errno from the flushes, else EIO; a full disk on the
  // first write keeps ENOSPC even if the final flush sets another errno.
  int error = g_watchedOutput ? g_watchedOutput->error() : 0;
  if (error == 0) error = flushError ? flushError : EIO;
  const std::string who = command.empty() ? "zabc" : "zabc " + command;
  const std::string& done = DoneNoteText();
  // With a NoteDone text and a successful exit, the line says the change was made, e.g. "zabc
  // compile: the write succeeded, but its report could not be printed (reason)"; otherwise it says
  // only that the output was not printed.
  std::cerr << who << ": "
            << (done.empty() || exitCode != kExitSuccess
                    ? std::string("the output could not be printed")
                    : done + ", but its report could not be printed")
            << " (" << FileErrorText(error) << ")" << std::endl;
  // A failed print turns success into kExitFailure; a failure or usage status already set is kept.
  return exitCode == kExitSuccess ? kExitFailure : exitCode;
}

CommandSession::CommandSession(const std::string& command, const CommonOptions& options, bool quiet)
    : context(UserFilesOf(options, quiet)) {
  ui.quiet = quiet;
  // context.ui points at this session's own ui, so that pointer holds only while the session
  // lives.
  context.ui = &ui;
  std::string error;
  // A malformed --answer still builds the session, but ok() turns false.
  if (!ui.SetAnswers(options.answers, error)) {
    std::cerr << "zabc " << command << ": " << error << std::endl;
    ok_ = false;
  }
}

bool TerminalUserInterface::SetAnswers(const std::vector<std::string>& answers,
                                       std::string& error) {
  for (const std::string& a : answers) {
    size_t eq = a.find('=');
    // A missing '=' or an empty number such as "=yes" is refused. Only the first '=' splits, so
    // "128=yes=no" gives the word "yes=no", which is refused below.
    if (eq == std::string::npos || eq == 0) {
      error = "--answer expects N=yes|no|ok|cancel, got '" + a + "'";
      return false;
    }
    // LeadingInt ignores what follows the digits, so "128x=yes" answers message 128; leading
    // blanks and a sign are taken too.
    const std::optional<int> number = LeadingInt(std::string_view(a).substr(0, eq));
    if (!number) {
      error = "--answer expects a message number before '=', got '" + a + "'";
      return false;
    }
    // The word is compared in lower case, so YES and Yes are taken, but short forms such as y are
    // not, unlike at the prompt.
    const std::string word = LowerAscii(a.substr(eq + 1));
    Answer answer;
    if (word == "yes")
      answer = Answer::Yes;
    else if (word == "no")
      answer = Answer::No;
    else if (word == "ok")
      answer = Answer::Ok;
    else if (word == "cancel")
      answer = Answer::Cancel;
    else {
      error = "--answer expects yes, no, ok or cancel, got '" + word + "'";
      return false;
    }
    // A later --answer for the same number replaces an earlier one. Parsing stops at the first bad
    // entry, and the entries before it stay in place.
    answers_[*number] = answer;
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
                                          Icon icon, const MessageExtras& /*extras*/) {
  // Only an OK box can be silenced; a question always shows, so quiet never answers one.
  lastSilenced_ = buttons == Buttons::Ok && Silenced(number, icon);
  if (lastSilenced_) return Answer::Ok;
  if (progressShown_) ProgressDone();  // a box never lands in the middle of the progress line
  // A question is asked where the trouble is told; only a box that tells what went well goes to
  // standard output.
  lastOnOutput_ = buttons == Buttons::Ok && IsSuccessMessage(number);
  (lastOnOutput_ ? std::cout : std::cerr) << "[" << number << "] " << text << std::endl;
  // An OK box needs no answer, so neither --answer nor the terminal is consulted for it.
  if (buttons == Buttons::Ok) return Answer::Ok;

  auto it = answers_.find(number);
  // An --answer whose word does not fit the buttons, e.g. 128=ok for a yes/no question, is not
  // used; misfit keeps that for the message below.
  if (it != answers_.end() && Allowed(buttons, it->second)) return it->second;
  const bool misfit = it != answers_.end();

  // Whether standard input is a terminal is asked once and cached for later questions.
  if (!interactiveChecked_) {
    interactive_ = InputIsTerminal();
    interactiveChecked_ = true;
  }
  if (interactive_) {
    for (;;) {
      std::cerr << "(" << Choices(buttons) << ")? " << std::flush;
      std::string line;
      // End of input ends the prompting and falls through to the unanswered case; a line that is
      // not one of the words, or that the buttons do not allow, asks again.
      if (!std::getline(std::cin, line)) break;
      line = LowerAscii(line);
      Answer a;
      if (line == "y" || line == "yes")
        a = Answer::Yes;
      else if (line == "n" || line == "no")
        a = Answer::No;
      else if (line == "o" || line == "ok")
        a = Answer::Ok;
      else if (line == "c" || line == "cancel")
        a = Answer::Cancel;
      else
        continue;
      if (Allowed(buttons, a)) return a;
    }
  }
  // Say which --answer would answer it next time.
  const Answer taken = Unanswered(buttons);
  std::cerr << "zabc: question " << number << " was not answered ("
            << (misfit         ? "the --answer given for it is not one of its answers"
                : interactive_ ? "no answer was read"
                               : "standard input is not a terminal")
            << "), so it was answered " << (taken == Answer::No ? "no" : "cancel") << "; --answer "
            << number << "=" << AnswerChoices(buttons) << " answers it" << std::endl;
  return taken;
}

bool TerminalUserInterface::Silenced(int number, Icon icon) const {
  // Either the prompter's own quiet or -q/--quiet is enough; warnings and errors that are not
  // success messages still show.
  return (quiet || Output().quiet) && (icon == Icon::Information || IsSuccessMessage(number));
}

void TerminalUserInterface::ShowDetail(const std::string& line) {
  if (lastSilenced_) return;  // the block it belongs under was silenced
  if (progressShown_) ProgressDone();
  (lastOnOutput_ ? std::cout : std::cerr) << line << std::endl;
}

std::optional<std::string> TerminalUserInterface::ChooseFile(const FileDialogRequest& request) {
  // Candidates are used up from the front. One refused by confirmChoice is dropped and the next is
  // tried, and an empty list gives nothing, which cancels the dialog.
  while (!files.empty()) {
    std::string f = files.front();
    files.erase(files.begin());
    if (!request.confirmChoice || request.confirmChoice(f)) return f;
  }
  return std::nullopt;
}

void TerminalUserInterface::Progress(const std::string& label, long long done, long long total) {
  // A wait counts nothing worth a line of its own: the line shown when it began says it.
  if (quiet || Output().quiet || !ErrorIsTerminal() || total < 0) return;
  // The carriage return rewrites the same terminal line on each call.
  std::string line = "\r" + label + " ";
  if (total > 0) {
    // A done value at or past total shows 100; otherwise the integer percent, e.g. 512 of 2048
    // shows "25% (512/2048 bytes)". With total 0, only the byte count is shown.
    const long long percent = done >= total ? 100 : done * 100 / total;
    line += std::to_string(percent) + "% (" + std::to_string(done) + "/" + std::to_string(total) +
            " bytes)";
  } else {
    line += std::to_string(done) + " bytes";
  }
  std::cerr << line << "\x1b[K" << std::flush;  // the rest of a longer earlier line is cleared
  // Marks the line as open, so the next box, detail line or ProgressDone ends it with a newline
  // first.
  progressShown_ = true;
}

void TerminalUserInterface::ProgressDone() {
  if (!progressShown_) return;
  std::cerr << std::endl;
  progressShown_ = false;
}

bool TerminalUserInterface::PickRecognitionWord(RecognitionWordRequest& p) {
  // Without a picker the request is refused by returning false.
  return picker ? picker(p) : false;
}

}  // namespace zab::cli
