// The message catalogue: every text the tool shows, exactly as the user reads it.
#include "base/MessageCatalogue.h"

#include <array>

namespace zab {
namespace {

struct Entry {
  int number;
  std::string_view text;
};

// The entries are expanded from Messages.def in MessageId's order, so an id's value indexes its
// own entry.
constexpr std::array kCatalogue = {
#define MESSAGE(id, number, text) Entry{number, text},
#include "base/Messages.def"
#undef MESSAGE
};

}  // namespace

int MessageNumber(MessageId id) { return kCatalogue[static_cast<size_t>(id)].number; }

std::string_view MessageText(MessageId id) { return kCatalogue[static_cast<size_t>(id)].text; }

std::string MessageText(MessageId id, const std::vector<std::string>& args) {
  return FormatMessage(MessageText(id), args);
}

// Number 0 marks a text without a number and so never matches. Otherwise the first entry with that
// number wins, and an unknown number gives an empty view.
std::string_view MessageText(int number) {
  if (number == 0) return {};
  for (const Entry& e : kCatalogue) {
    if (e.number == number) return e.text;
  }
  return {};
}

std::string MessageText(int number, const std::vector<std::string>& args) {
  return FormatMessage(MessageText(number), args);
}

std::string FormatMessage(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only one digit after % counts, so "%12" is %1 followed by "2", and a % before anything else
    // is copied. For example, "Copy %1 to %2" with args {"a"} gives "Copy a to ".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      size_t index = static_cast<size_t>(text[i + 1] - '1');
      if (index < args.size()) out += args[index];
      // This skips the digit just consumed, including when its argument is missing and nothing is
      // added.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

Answer ShowMessage(UserInterface& ui, MessageId id, Buttons buttons, Icon icon,
                   const std::vector<std::string>& args, const MessageExtras& extras) {
  return ui.ShowMessage(MessageNumber(id), MessageText(id, args), buttons, icon, extras);
}

Answer Ask(UserInterface& ui, Question question, const std::vector<std::string>& args) {
  // Question's consteval constructor has already found this form in kQuestions when the program
  // was compiled.
  const QuestionForm& form = question.form();
  return ShowMessage(ui, form.id, form.buttons, form.icon, args);
}

}  // namespace zab
