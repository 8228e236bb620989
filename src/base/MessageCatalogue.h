#pragma once
// Message texts by name (Messages.def), and the one way the core shows them through the
// UserInterface port. The site that raises a message chooses its buttons and icon: one number can
// carry different icons in different places. A question is the exception: it is always asked with
// the same buttons and icon, declared once in kQuestions, and every place that names it (the
// operation that asks it, zabc's help and --answer) takes them from there.

#include <string>
#include <string_view>
#include <vector>

#include "base/UserInterface.h"

namespace zab {

enum class MessageId {
#define MESSAGE(id, number, text) id,
#include "base/Messages.def"
#undef MESSAGE
};

// The number the person sees with the text (0 for a text without one).
int MessageNumber(MessageId id);

// The raw catalogue text ("\n" already a line break, "%1"/"%2" still in place).
std::string_view MessageText(MessageId id);
// The catalogue text with %1, %2, ... replaced by args (missing args become empty).
std::string MessageText(MessageId id, const std::vector<std::string>& args);

// The text of the first message with that number; empty if there is none.
std::string_view MessageText(int number);
std::string MessageText(int number, const std::vector<std::string>& args);

// %1..%9 replacement on any text.
std::string FormatMessage(std::string_view text, const std::vector<std::string>& args);

// Shows message `id` (with what goes beneath its text, if anything) and returns the answer.
Answer ShowMessage(UserInterface& ui, MessageId id, Buttons buttons, Icon icon,
                   const std::vector<std::string>& args = {}, const MessageExtras& extras = {});

// Every question the core puts to a person in the middle of an operation: its buttons and icon.
struct QuestionForm {
  MessageId id;
  Buttons buttons;
  Icon icon;
};
inline constexpr QuestionForm kQuestions[] = {
    {MessageId::UnsavedProgram, Buttons::YesNoCancel, Icon::Question},
    {MessageId::ProgramNotFoundSwitchFolder, Buttons::YesNo, Icon::Information},
    {MessageId::ConvertTextSource, Buttons::YesNo, Icon::Information},
    {MessageId::HexTargetAsBlockName, Buttons::YesNoCancel, Icon::Warning},
    {MessageId::OverwriteOriginal, Buttons::YesNoCancel, Icon::Information},
    {MessageId::ProgramAppended, Buttons::OkCancel, Icon::Information},
    {MessageId::ReplaceExistingFile, Buttons::YesNo, Icon::Warning},
    {MessageId::RestoreUnlistedBackup, Buttons::YesNo, Icon::Question},
};

// The question's form, or null when `id` is no question of kQuestions.
constexpr const QuestionForm* FindQuestion(MessageId id) {
  for (const QuestionForm& q : kQuestions) {
    if (q.id == id) return &q;
  }
  return nullptr;
}

namespace detail {
// Never defined: reached only while compiling a Question of a message that kQuestions lacks,
// which then fails to compile.
void MessageIsNoQuestionOfTheTable();
}  // namespace detail

// A question named by its message, checked against kQuestions when the program is compiled.
class Question {
 public:
  consteval Question(MessageId id) : form_(FindQuestion(id)) {  // NOLINT: named by its message
    if (!form_) detail::MessageIsNoQuestionOfTheTable();
  }
  const QuestionForm& form() const { return *form_; }

 private:
  const QuestionForm* form_;
};

// The messages that tell what went well (a file written, a backup made, a conversion done), by
// number: zabc prints them on standard output, where a script reads what a command produced, and
// -q/--quiet silences them. Every other message -- a failure, a warning, a question, a wait --
// goes to standard error, so that a script tells success from trouble by that stream alone.
inline constexpr int kSuccessMessages[] = {
    105,  // the binary program was written
    109,  // the compile succeeded
    127,  // the ZM4 file was written from the text source
    191,  // written, with the backup of STARTUP.BIN made before
    192,  // the backup of STARTUP.BIN made before a change
    199,  // the program is appended because its area is shared (how a write went, not a fault)
};

constexpr bool IsSuccessMessage(int number) {
  for (const int n : kSuccessMessages) {
    if (n == number) return true;
  }
  return false;
}

// Asks `question` with its buttons and icon and returns the answer.
Answer Ask(UserInterface& ui, Question question, const std::vector<std::string>& args = {});

}  // namespace zab
