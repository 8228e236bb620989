#pragma once
// How zabc answers the recognition-word picker: with a number or a word of the list given on the
// command line, for that run only; without one, with the number the picker shows first.

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Diagnostic.h"
#include "base/UserFiles.h"
#include "output/ProgramExtract.h"
#include "output/RecognitionPicker.h"

namespace zab::cli {

class CommandSession;

// --word and --words of the commands that may write STARTUP.BIN.
struct WordChoice {
  std::optional<std::string> word;  // a recognition number, or a word of the list
  std::string wordsFile;            // another list than Ninshiki.csv; empty: as the window finds it
};
void AddWordOptions(CLI::App& sub, WordChoice& choice);
// --words alone, for a command whose --word is its own.
void AddWordsFileOption(CLI::App& sub, std::string& wordsFile);

// Reads --words, when given, into context.recognitionWords; false, after saying why (naming
// `command`), when it cannot be read.
bool LoadWordsOption(const std::string& command, const WordChoice& choice, OutputContext& context);

// Opens the picker, types `field` into its number field and presses OK. An invalid number shows
// the picker's own message and counts as a cancel. `keep` decides whether the number becomes the
// next preset.
std::function<bool(RecognitionWordRequest&)> WordAnswer(const std::string& field, bool keep);

// Sets the session's picker answer: --word for this run only (not remembered), else the number
// the picker shows first (BINARY_DISPATCH), as OK in the window would take it. --words is read
// into the session's list first. False, after saying why, when --words cannot be read or --word
// is neither a number nor a word of the list.
bool SetWordAnswer(const std::string& command, const WordChoice& choice, CommandSession& session);

// A word of the list by name: its number, or an error line (no list, no such word, a word of
// several numbers, a word whose number cannot be picked).
struct WordLookup {
  std::optional<int> number;
  std::string error;
};
WordLookup FindWordNumber(const std::vector<RecognitionWord>& words, const std::string& argument);

// --word as the picker's number field takes it: a number as given (the field checks its range),
// or the number of a word of the list (context.recognitionWords, read as the window finds it
// when it is not there yet). Nothing, after saying why (naming `command`), when it is neither.
std::optional<std::string> WordField(const std::string& command, const std::string& word,
                                     OutputContext& context);

// The list the command works with: --words when given, else Ninshiki.csv as the window finds it;
// read into context.recognitionWords. A list that cannot be read fails with 107, the file
// and the system's reason as its detail. A list in another encoding is read all the same, after
// a warning (215).
Status LoadWordList(const std::string& wordsFile, OutputContext& context);

// The line that says, naming `command`, that the word list of `failed` could not be read.
void SayWordListUnread(const std::string& command, const Status& failed);

// --word of a command that reads one word's program out of a start-up image (extract,
// decompile): its recognition number from 1 to 472, a word of the list giving its number.
// Nothing, after saying why (naming `command`), when it is neither.
std::optional<int> RecognitionNumberOption(const std::string& command, const WordChoice& choice,
                                           const UserFiles& files);

// The program of recognition number `word` taken out of the start-up image `startup` (only the
// dispatch window and the areas it calls are read: an image may be large), after showing the
// warnings about targets that point before it. Nothing, after showing why (104 when the image
// cannot be read, with the system's reason; 106; 196 / 197), when there is none.
std::optional<ExtractedProgram> ReadWordProgram(UserInterface& ui, const std::string& startup,
                                                int word);

}  // namespace zab::cli
