#pragma once
// Message texts by name (Messages.def), and the one way the core shows them through the
// UserInterface port. The site that raises a message chooses its buttons and icon: one number can
// carry different icons in different places.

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

// Shows message `id` and returns the answer.
Answer ShowMessage(UserInterface& ui, MessageId id, Buttons buttons, Icon icon,
                   const std::vector<std::string>& args = {});

}  // namespace zab
