/*
 * Two tables are built by expanding EditorTexts.def twice. kExactTexts keeps only the error and
 * warning entries, as English and Japanese pairs, in the same order as the EditorText enum made
 * from that file, so an enumerator's value indexes its pair directly. kMessageTexts keeps only the
 * message entries, keyed by MessageId.
 */
#include "base/EditorTexts.h"

#include <array>
#include <utility>

namespace zab {
namespace {

// English and Japanese.
constexpr std::array kExactTexts = {
#define MESSAGE_TEXT(id, text)
#define ERROR_TEXT(name, text, japanese) \
  std::pair{std::string_view(text), std::string_view(japanese)},
#define WARNING_TEXT(name, text, japanese) \
  std::pair{std::string_view(text), std::string_view(japanese)},
#include "base/EditorTexts.def"
#undef MESSAGE_TEXT
#undef ERROR_TEXT
#undef WARNING_TEXT
};

constexpr std::array kMessageTexts = {
#define MESSAGE_TEXT(id, text) std::pair{MessageId::id, std::string_view(text)},
#define ERROR_TEXT(name, text, japanese)
#define WARNING_TEXT(name, text, japanese)
#include "base/EditorTexts.def"
#undef MESSAGE_TEXT
#undef ERROR_TEXT
#undef WARNING_TEXT
};

}  // namespace

std::string_view EnglishText(EditorText text) {
  return kExactTexts[static_cast<size_t>(text)].first;
}

std::string_view JapaneseText(EditorText text) {
  return kExactTexts[static_cast<size_t>(text)].second;
}

// This is a linear search, so the first entry for an id wins, and an id without an entry gives an
// empty view.
std::string_view EnglishText(MessageId id) {
  for (const auto& [message, text] : kMessageTexts) {
    if (message == id) return text;
  }
  return {};
}

}  // namespace zab
