#pragma once
// How zabc answers the recognition-word picker: with a number given on the command line.

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>

#include "output/RecognitionPicker.h"

namespace zab::cli {

// Opens the picker, types `word` into its number field and presses OK. An invalid number shows
// the picker's own message and counts as a cancel.
std::function<bool(RecognitionPicker&)> WordAnswer(int word);

// The --word option of the commands that may write STARTUP.BIN.
void AddWordOption(CLI::App& sub, std::optional<int>& word);

// The picker's answer for a command: --word when given, else the number the picker shows first
// (BINARY_DISPATCH of the context's settings file), as OK in the window would take it.
std::function<bool(RecognitionPicker&)> WordAnswer(const std::optional<int>& word,
                                                   const CompileContext& context);

}  // namespace zab::cli
