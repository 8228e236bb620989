#pragma once
// How zabc answers the recognition-word picker: with a number or a word of the list given on the
// command line, for that run only; without one, with the number the picker shows first.

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Reads --words, when given, into context.cache.recognitionWords; false, after saying why (naming
// `command`), when it cannot be read.
bool LoadWordsOption(const std::string& command, const WordChoice& choice, CompileContext& context);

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
// or the number of a word of the list (context.cache.recognitionWords, read as the window finds it
// when it is not there yet). Nothing, after saying why (naming `command`), when it is neither.
std::optional<std::string> WordField(const std::string& command, const std::string& word,
                                     CompileContext& context);

// The list the command works with: --words when given, else Ninshiki.csv as the window finds it;
// read into context.cache.recognitionWords. False with `error` set when it cannot be read.
bool LoadWordList(const std::string& wordsFile, CompileContext& context, std::string& error);

}  // namespace zab::cli
