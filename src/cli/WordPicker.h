#pragma once
// How zabc answers the recognition-word picker: with a number given on the command line.

#include <functional>

#include "output/RecognitionPicker.h"

namespace zab::cli {

// Opens the picker, types `word` into its number field and presses OK. An invalid number shows
// the picker's own message and counts as a cancel.
std::function<bool(RecognitionPicker&)> WordAnswer(int word);

}  // namespace zab::cli
