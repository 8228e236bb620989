/*
 * Turns --word and --words into an answer for the recognition-word picker, or into a recognition
 * number for commands that read one word's program. A word list is parsed into the OutputContext's
 * recognitionWords, from --words or else the default path. A word is looked up there only when
 * --word is not a plain number. SetWordAnswer installs a callback on the session's UI that opens
 * the picker without loading, types the resolved number and accepts. ReadWordProgram reads only
 * the pieces of the start-up image it needs and checks the file after each stage that reads.
 */
#include "cli/WordPicker.h"

#include <cerrno>
#include <iostream>
#include <set>
#include <string>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "output/DispatchLookup.h"
#include "output/RecognitionWords.h"
#include "platform/FileContents.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace zab::cli {
namespace {

// A number as the picker's field takes one (an optional sign, then digits): --word 300 is typed
// into the field, which says itself when it is out of range; anything else is a word.
bool IsNumber(const std::string& text) {
  // A leading sign is skipped, so a lone "-" or an empty string is no number; "+12" is a number
  // and "12a" is a word.
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

void AddWordOptions(CLI::App& sub, WordChoice& choice) {
  sub.add_option("--word", choice.word,
                 "Recognition number, or word of the list, whose program STARTUP.BIN gets, for "
                 "this run only (default BINARY_DISPATCH)")
      ->type_name("N|WORD");
  AddWordsFileOption(sub, choice.wordsFile);
}

void AddWordsFileOption(CLI::App& sub, std::string& wordsFile) {
  sub.add_option("--words", wordsFile,
                 "Recognition-word list to use instead of Ninshiki.csv (see zabc words)")
      ->type_name("FILE");
}

bool LoadWordsOption(const std::string& command, const WordChoice& choice, OutputContext& context) {
  // Without --words nothing is read here; WordField reads the default list later, and only when a
  // word has to be looked up.
  if (choice.wordsFile.empty()) return true;
  const Status list = LoadWordList(choice.wordsFile, context);
  if (list.ok()) return true;
  SayWordListUnread(command, list);
  return false;
}

std::function<bool(RecognitionWordRequest&)> WordAnswer(const std::string& field, bool keep) {
  // field and keep are captured by value, so the callback stays valid after the caller's strings
  // are gone.
  return [field, keep](RecognitionWordRequest& picker) {
    // The answer is a number already: the list plays no part, and a missing one is no matter.
    picker.OpenWithoutLoading();
    picker.SetFieldText(field);
    picker.KeepAsPreset(keep);
    return picker.Accept();
  };
}

Status LoadWordList(const std::string& wordsFile, OutputContext& context) {
  // An empty wordsFile stands for the default list path, which is how WordField asks for it.
  const std::string path = wordsFile.empty() ? RecognitionListPath(context) : wordsFile;
  const SystemResult<std::string> read = ReadWholeFile(path);
  if (!read.ok()) {
    return Diagnostic{MessageId::WordListNotRead, Icon::Error, {}, {}, FileReason(read.error())};
  }
  const std::string& contents = *read;
  // Any list read earlier into the context is replaced.
  context.recognitionWords = ParseRecognitionWords(contents);
  // Its words are read as code page 932 all the same; the warning says why they look garbled or
  // are not found.
  if (const std::string foreign = ForeignWordListText(contents); !foreign.empty()) {
    // The terminal is only a fallback, used when the context has no UI of its own.
    TerminalUserInterface terminal;
    ShowMessage(context.ui ? *context.ui : terminal, MessageId::WordListNotCp932, Buttons::Ok,
                Icon::Warning, {foreign, path});
  }
  return {};
}

void SayWordListUnread(const std::string& command, const Status& failed) {
  std::cerr << "zabc " << command << ": cannot read the word list: " << failed.failure().detail
            << std::endl;
}

WordLookup FindWordNumber(const std::vector<RecognitionWord>& words, const std::string& argument) {
  // An argument that cannot be put into code page 932 can match no entry, so the list is not
  // searched.
  const std::optional<std::string> wanted = ArgumentToCp932(argument);
  if (!wanted) return {std::nullopt, "'" + argument + "' cannot be a word of the list"};
  // The set merges an entry listed twice with the same number and sorts the numbers for the
  // message: entries at 12, 5 and 5 give "5, 12".
  std::set<int> numbers;
  for (const RecognitionWord& w : words) {
    if (w.word == *wanted) numbers.insert(w.number);
  }
  if (numbers.empty()) return {std::nullopt, "'" + argument + "' is not a word of the list"};
  if (numbers.size() > 1) {
    std::string list;
    for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
    return {std::nullopt, "'" + argument + "' stands in the list with several numbers (" + list +
                              "); give the number"};
  }
  const int number = *numbers.begin();
  // Choosing such an entry in the picker leaves the field as it was.
  if (number <= 0) {
    return {std::nullopt, "'" + argument + "' has the number " + std::to_string(number) +
                              " in the list, which cannot be chosen"};
  }
  return {number, ""};
}

bool SetWordAnswer(const std::string& command, const WordChoice& choice, CommandSession& session) {
  OutputContext& context = session.context;
  if (!LoadWordsOption(command, choice, context)) return false;
  if (!choice.word) {
    // Without --word the answer is the BINARY_DISPATCH setting, and keep is true so it stays the
    // preset, as OK in the window would leave it.
    session.ui.picker =
        WordAnswer(std::to_string(context.settings.Number(SettingKey::BinaryDispatch)), true);
    return true;
  }
  const std::optional<std::string> field = WordField(command, *choice.word, context);
  if (!field) return false;
  // keep is false, so a number given on the command line does not become the next preset.
  session.ui.picker = WordAnswer(*field, false);
  return true;
}

std::optional<std::string> WordField(const std::string& command, const std::string& word,
                                     OutputContext& context) {
  // A number goes to the field unchecked; the picker reports one that is out of range.
  if (IsNumber(word)) return word;
  // The list is read only when --words has not already filled it.
  if (!context.recognitionWords) {
    const Status list = LoadWordList("", context);
    if (!list.ok()) {
      std::cerr << "zabc " << command << ": --word " << word
                << " needs the word list, which cannot be read: " << list.failure().detail
                << std::endl;
      return std::nullopt;
    }
  }
  const WordLookup found = FindWordNumber(*context.recognitionWords, word);
  if (!found.number) {
    std::cerr << "zabc " << command << ": --word " << found.error << " (zabc words lists the words)"
              << std::endl;
    return std::nullopt;
  }
  return std::to_string(*found.number);
}

std::optional<int> RecognitionNumberOption(const std::string& command, const WordChoice& choice,
                                           const UserFiles& files) {
  OutputContext context(files);
  if (!LoadWordsOption(command, choice, context)) return std::nullopt;
  const std::optional<std::string> field = WordField(command, *choice.word, context);
  if (!field) return std::nullopt;
  // A number too long for an int is no recognition number either.
  const int number = LeadingInt(*field).value_or(0);
  if (number < kRecognitionNumberMin || number > kRecognitionNumberMax) {
    std::cerr << "zabc " << command << ": --word " << *field << " is not a recognition number from "
              << kRecognitionNumberMin << " to " << kRecognitionNumberMax << std::endl;
    return std::nullopt;
  }
  return number;
}

std::optional<ExtractedProgram> ReadWordProgram(UserInterface& ui, const std::string& startup,
                                                int word) {
  // The image is read piecewise through this file, so its error state has to be checked after each
  // stage that reads. A read error is reported as BinaryNotRead before the stage's own result is
  // judged.
  FilePieces file(startup);
  auto cannotRead = [&]() -> std::optional<ExtractedProgram> {
    ShowMessage(ui, MessageId::BinaryNotRead, Buttons::Ok, Icon::Error);
    std::cerr << FileReason(file.error()) << std::endl;
    return std::nullopt;
  };
  if (!file.ok()) return cannotRead();
  // The reader holds file by reference, so it is only valid while this function runs.
  const ImagePieces image = [&file](int64_t position, int64_t size) {
    return file.Read(position, size);
  };
  const std::optional<DispatchSlot> slot = FindDispatchSlot(image, word);
  if (!file.ok()) return cannotRead();
  if (!slot) {
    ShowMessage(ui, MessageId::DispatchNotFound, Buttons::Ok, Icon::Error);
    return std::nullopt;
  }
  Extraction extraction = ExtractProgram(image, *slot);
  if (!file.ok()) return cannotRead();
  if (!ShowIfFailed(ui, extraction.status)) return std::nullopt;
  // Target warnings are shown but do not stop the extraction.
  Show(ui, TargetWarnings(extraction.program));
  return std::move(extraction.program);
}

}  // namespace zab::cli
