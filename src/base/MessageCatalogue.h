#pragma once
// Message texts by number, and the one way the core shows them through the UserInterface port.
// The site that raises a message chooses its buttons and icon: one number can carry different
// icons in different places.

#include <string>
#include <string_view>
#include <vector>

#include "base/UserInterface.h"

namespace zab {

// The raw catalogue text ("\n" already a line break, "%1"/"%2" still in place); empty if unknown.
std::string_view MessageText(int number);

// The catalogue text with %1, %2, ... replaced by args (missing args become empty).
std::string MessageText(int number, const std::vector<std::string>& args);

// %1..%9 replacement on any text.
std::string FormatMessage(std::string_view text, const std::vector<std::string>& args);

// Shows catalogue message `number` and returns the answer.
Answer ShowMessage(UserInterface& ui, int number, Buttons buttons, Icon icon,
                   const std::vector<std::string>& args = {});

// Shows a literal text that has no catalogue number (shown with number 0).
Answer ShowText(UserInterface& ui, const std::string& text, Buttons buttons, Icon icon);

}  // namespace zab
