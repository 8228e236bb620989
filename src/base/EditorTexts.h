#pragma once
// The English texts of the editor-readable report (EditorTexts.def): what the command line prints
// after the numbered blocks, as "FILE:LINE:COLUMN: error: TEXT" or "...: warning: TEXT".

#include <string>
#include <string_view>
#include <vector>

#include "base/MessageCatalogue.h"

namespace zab {

// The exact texts: compile errors an encoder chose, and warnings.
enum class EditorText {
#define MESSAGE_TEXT(id, text)
#define ERROR_TEXT(name, text, japanese) Error##name,
#define WARNING_TEXT(name, text, japanese) Warning##name,
#include "base/EditorTexts.def"
#undef MESSAGE_TEXT
#undef ERROR_TEXT
#undef WARNING_TEXT
};

// The raw text of an exact text, %1.. still in place.
std::string_view EnglishText(EditorText text);
// The same in Japanese, for the window.
std::string_view JapaneseText(EditorText text);
// A numbered message's English line; empty when the message has none.
std::string_view EnglishText(MessageId id);

// An exact text with its arguments, as a value that travels with a diagnostic or a warning.
struct EditorNote {
  EditorText text;
  std::vector<std::string> args;

  std::string Text() const { return FormatMessage(EnglishText(text), args); }
  std::string JapaneseText() const { return FormatMessage(zab::JapaneseText(text), args); }
};

}  // namespace zab
