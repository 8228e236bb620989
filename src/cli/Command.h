#pragma once
// zabc's subcommands register themselves here, one file each (cmd_compile.cpp, cmd_dump.cpp, ...),
// so that adding a command touches no shared file.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Diagnostic.h"
#include "base/UserFiles.h"
#include "base/UserInterface.h"
#include "transfer/TransferContext.h"

namespace zab::cli {

// Exit status of zabc.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // a failure that showed its message
constexpr int kExitUsage = 2;

// A subcommand's set-up: add it to `root` and make its callback store the exit status.
using SetupFn = void (*)(CLI::App& root, int& exitCode);

struct CommandRegistrar {
  explicit CommandRegistrar(SetupFn setup);
};
std::vector<SetupFn>& RegisteredCommands();

// The check of a count or position from 0 to 2147483647 (shown as INT:NONNEGATIVE): a value out
// of it, or too long to be a number, is refused with a message that names that range.
CLI::Validator NonNegativeInt32();

// The decimal number `text` begins with (blanks, a sign, then digits; the rest is ignored);
// nothing when there are no digits or the number does not fit an int.
std::optional<int> LeadingInt(std::string_view text);

// How zabc prints, set by the options every subcommand takes (AddOutputOptions): -q/--quiet
// silences everything but errors, warnings and questions; --color=auto|always|never colours the
// editor-readable reports as the compilers people know do.
enum class ColorMode { Auto, Always, Never };
struct OutputOptions {
  bool quiet = false;
  ColorMode color = ColorMode::Auto;
};
// The options of this run (one command per process).
OutputOptions& Output();
// Adds -q/--quiet and --color to `sub`, unless it has them.
void AddOutputOptions(CLI::App& sub);
// Whether the reports on standard error are coloured: --color=always, never, or with auto when
// standard error is a terminal that shows colours and NO_COLOR is not set to a non-empty value.
// An explicit --color=always wins over NO_COLOR (which asks only that colour not be the default).
bool ColorDiagnostics();

// Options that every subcommand that may ask a question or touch the settings takes.
// A --settings file that does not exist is named in a warning (and still used).
struct CommonOptions {
  std::vector<std::string> answers;  // "N=yes|no|ok|cancel"
  std::string settings;              // settings file; empty: as the window finds its own
};
void AddCommonOptions(CLI::App& sub, CommonOptions& options);
// --settings alone, for a command that asks no question (its list folders follow the file too).
void AddSettingsOption(CLI::App& sub, std::string& settings);

// The settings file and list folders zabc uses: the given settings file, else the same ones as
// the window (a ZabCompiler.ini beside the executable, else the per-user one).
// A settings file named but not there is said in a warning, unless `quiet`.
UserFiles UserFilesOf(const CommonOptions& options, bool quiet = false);

// Fails with message 208 when the settings file `settings` is one of `files` (the operation's
// input, called files, destination, start-up image): a setting saved on the way would be written
// into that file. Asked before anything is written.
Status SettingsApart(const std::string& settings, const std::vector<std::string>& files);

// Said by a command once it has changed a file ("the write succeeded"): main then tells, when
// standard output cannot be written at the end, that the change itself was made.
void NoteDone(const std::string& what);

// Puts a watch on std::cout that keeps the system's reason for the first write to standard output
// that failed (called once, first thing in main).
void WatchStandardOutput();

// Standard output flushed and checked at the end of a command (`command` names it; empty for
// zabc's own options): when it could not be written, one line on standard error says so and why,
// and the exit status becomes kExitFailure unless it already said a failure.
int FinishOutput(const std::string& command, int exitCode);

// The terminal prompter: every box is printed as one block that starts with "[N]" (0 for a text
// without a catalogue number), on standard output when it tells what went well (kSuccessMessages),
// else on standard error. A question takes the --answer given for its
// number; without one that fits its buttons it is asked on the terminal when standard input is
// one. An unanswered question is answered Cancel, or No where there is no Cancel, and a line says
// which --answer would have answered it.
class TerminalUserInterface : public UserInterface {
 public:
  // Parses the --answer list; false (with `error` set) when one is malformed.
  bool SetAnswers(const std::vector<std::string>& answers, std::string& error);

  // The extras are the window's: the block keeps its text alone, and the English detail line
  // (ShowDetail) follows it.
  Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                     const MessageExtras& extras) override;
  // The line under the block just shown (the file and the system's reason, what the card said).
  void ShowDetail(const std::string& line) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool PickRecognitionWord(RecognitionWordRequest& picker) override;
  // One updating line on standard error while it is a terminal (nothing otherwise, or when quiet).
  void Progress(const std::string& label, long long done, long long total) override;
  void ProgressDone() override;

  // Silences information boxes, success messages and progress; errors, warnings and questions
  // still show. -q/--quiet (Output().quiet) does the same.
  bool quiet = false;

  // How a picker is answered (set by the commands that write STARTUP.BIN); none cancels it.
  std::function<bool(RecognitionWordRequest&)> picker;
  // Answers for file dialogs, in order; none cancels the dialog.
  std::vector<std::string> files;

 private:
  // Whether an OK box is silenced by quiet: information and success messages are.
  bool Silenced(int number, Icon icon) const;

  std::map<int, Answer> answers_;
  bool interactive_ = false;
  bool interactiveChecked_ = false;
  bool progressShown_ = false;
  // Where the block last shown went, for its detail line: standard output, or nowhere when it
  // was silenced (else standard error).
  bool lastOnOutput_ = false;
  bool lastSilenced_ = false;
};

// What every command works on: the terminal prompter with its --answer list, and one context
// whose settings file and list folders are UserFilesOf(options), with the prompter attached, as
// the window has them once it has started.
class CommandSession {
 public:
  // `command` names the subcommand in the usage error printed for a malformed --answer; `quiet`
  // silences information, progress and warnings (the prompter's `quiet`).
  CommandSession(const std::string& command, const CommonOptions& options, bool quiet = false);
  bool ok() const { return ok_; }  // false: a usage error was printed

  TerminalUserInterface ui;
  TransferContext context;

 private:
  bool ok_ = true;
};

}  // namespace zab::cli
