// zabc decompile PROGRAM.BIN -o FOLDER, and zabc decompile STARTUP.BIN --word N|WORD -o FOLDER:
// a binary program back to a text source with named jumps (MAIN.TXT) and the ZM4 file the
// resolver makes of it (MAIN.ZM4), kept only when compiling it gives the program's bytes again.
#include <iostream>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "compiler/Decompiler.h"
#include "output/ImageWriter.h"
#include "output/ProgramExtract.h"
#include "output/StartupPatch.h"
#include "output/RecognitionPicker.h"
#include "platform/FileContents.h"
#include "platform/Files.h"
#include "platform/MakeFolders.h"
#include "platform/Paths.h"

namespace zab::cli {
namespace {

// The prefix of every line this command prints to standard error, so its messages read like those
// of the other zabc commands.
constexpr const char* kCommand = "zabc decompile";

struct DecompileArgs {
  std::string input;
  WordChoice word;
  std::string folder;
  bool force = false;
  bool keepGoing = false;
  CommonOptions common;
};

// The English line under a numbered block, as the other commands print it.
void SayEnglish(const Diagnostic& d) {
  std::cerr << kCommand << ": " << d.EnglishLine() << std::endl;
}

// The program to decompile: the file itself, or the word's program taken out of STARTUP.BIN.
std::optional<std::vector<uint8_t>> ReadProgram(const DecompileArgs& args, UserInterface& ui,
                                                int& exitCode) {
  // Failure is set first so that every early return below reports it; only a --word that cannot be
  // resolved turns it into a usage error.
  exitCode = kExitFailure;
  if (!args.word.word) {
    const SystemResult<std::string> read =
        ReadWholeFile(args.input, static_cast<size_t>(kImageBufferSize) + 1);
    if (!read.ok()) {
      ShowMessage(ui, MessageId::BinaryNotRead, Buttons::Ok, Icon::Error);
      std::cerr << FileReason(read.error()) << std::endl;
      return std::nullopt;
    }
    const std::string& bytes = *read;
    if (bytes.size() > static_cast<size_t>(kImageBufferSize)) {
      ShowMessage(ui, MessageId::ImageTooLarge, Buttons::Ok, Icon::Error);
      return std::nullopt;
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  // The --word value may be a number or a word of the list; when it resolves to no number, the
  // mistake lies in the arguments, hence kExitUsage rather than a failure.
  const std::optional<int> word =
      RecognitionNumberOption("decompile", args.word, UserFilesOf(args.common));
  if (!word) {
    exitCode = kExitUsage;
    return std::nullopt;
  }
  std::optional<ExtractedProgram> extracted = ReadWordProgram(ui, args.input, *word);
  if (!extracted) return std::nullopt;
  return std::move(extracted->bytes);
}

// Replaces the file with the text; on failure the error is shown and false lets the caller stop
// before writing anything more.
bool WriteText(UserInterface& ui, const std::string& path, const std::string& text) {
  const SystemStatus written = ReplaceWholeFile(path, text);
  if (written.ok()) return true;
  Show(ui, WriteFailure(written.error()));
  return false;
}

int RunDecompile(const DecompileArgs& args) {
  // Refused before the folder is looked at or any file is read, because a whole start-up image is
  // not one program.
  if (IsStartupImagePath(args.input) && !args.word.word) {
    std::cerr << kCommand << ": " << args.input
              << " is a start-up image: name the program with --word N|WORD" << std::endl;
    return kExitUsage;
  }
  TerminalUserInterface ui;
  // A folder that holds files already is not written into unless asked: its MAIN.TXT may be the
  // only copy of someone's source.
  if (!args.force && !FolderEntries(args.folder).empty()) {
    ShowMessage(ui, MessageId::DecompileFolderNotEmpty, Buttons::Ok, Icon::Error, {args.folder});
    SayEnglish(Diagnostic{MessageId::DecompileFolderNotEmpty, Icon::Error, {args.folder}});
    return kExitFailure;
  }
  int exitCode = kExitFailure;
  const std::optional<std::vector<uint8_t>> program = ReadProgram(args, ui, exitCode);
  if (!program) return exitCode;

  const std::string name =
      args.word.word ? "WORD" + *args.word.word + ".BIN" : FileNameOf(args.input);
  const Decompiled decompiled = DecompileProgram(
      program->data(), static_cast<int64_t>(program->size()), name, args.keepGoing);
  // A refusal is reported but does not end the run by itself; with keepGoing a source up to the
  // refusal can still exist, and only the lack of any source stops here.
  if (decompiled.refusal) {
    Show(ui, *decompiled.refusal);
    SayEnglish(*decompiled.refusal);
  }
  if (!decompiled.HasSource()) return kExitFailure;

  if (const SystemStatus made = MakeFolders(args.folder, 0777); !made.ok()) {
    Show(ui, WriteFailure(SystemError{made.error().code, args.folder, true}));
    return kExitFailure;
  }
  const std::string txt = JoinPath(args.folder, "MAIN.TXT");
  const std::string zm4 = JoinPath(args.folder, "MAIN.ZM4");
  // The || stops at the first failure, so when MAIN.ZM4 cannot be written MAIN.TXT is not
  // attempted.
  if (!WriteText(ui, zm4, decompiled.zm4) || !WriteText(ui, txt, decompiled.text)) {
    return kExitFailure;
  }
  NoteDone("the decompile succeeded");
  // A source that stops before the program's end is kept, with a warning naming the offset
  // reached, but the exit code still reports failure.
  if (!decompiled.whole()) {
    const Diagnostic stopped{
        MessageId::DecompileStopped, Icon::Warning, {DecompileOffsetText(decompiled.end)}};
    Show(ui, stopped);
    SayEnglish(stopped);
    if (!Output().quiet) {
      std::cout << txt << ": the source of " << name << " up to offset "
                << DecompileOffsetText(decompiled.end) << " of " << program->size() << " bytes"
                << std::endl;
    }
    return kExitFailure;
  }
  // Quiet drops only this success report; any message above has been shown already.
  if (Output().quiet) return kExitSuccess;
  std::cout << txt << ", " << zm4 << ": " << program->size() << " bytes of " << name
            << " give the same bytes again with:" << std::endl;
  std::cout << "  cd " << args.folder << " && " << RecompileCommand(name) << std::endl;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  // The arguments live in a shared_ptr that the callback holds, so they outlive Setup until
  // parsing fills them and the callback reads them.
  auto args = std::make_shared<DecompileArgs>();
  CLI::App* sub = root.add_subcommand(
      "decompile",
      "Turn a binary program (or one word's program in STARTUP.BIN) back into a text source "
      "with named jumps that compiles to the same bytes");
  sub->add_option("program", args->input, "Binary program (.BIN), or STARTUP.BIN with --word")
      ->required();
  sub->add_option("--word", args->word.word,
                  "Recognition number (1-472), or word of the list: decompile that word's program "
                  "in STARTUP.BIN")
      ->type_name("N|WORD");
  AddWordsFileOption(*sub, args->word.wordsFile);
  sub->add_option("-o,--output", args->folder, "Folder to write MAIN.TXT and MAIN.ZM4 into")
      ->required();
  sub->add_flag("--force", args->force, "Write into a folder that already holds files");
  sub->add_flag("--keep-going", args->keepGoing,
                "Where the program cannot be decompiled, write the source up to there");
  sub->add_option("--settings", args->common.settings,
                  "Settings file whose folder's Ninshiki.csv is read first");
  // The callback runs after parsing and stores its result through the reference, so the exitCode
  // variable must outlive the parse.
  sub->callback([args, &exitCode] { exitCode = RunDecompile(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
