#pragma once
// The compile options as the window's boxes and fields hold them.

#include <string>

#include "compiler/CompileOptions.h"

namespace zab {

class WindowControls;
class UserInterface;

// Reads the seven options of the boxes kCheckLedConvert, kCheckTorqueConvert, kCheckFaceConvert,
// kCheckCallWait, kCheckStartWait and the fields kFieldServoTorque, kFieldStartWaitTime; the call
// ratio, which has no control, is passed through.
CompileOptions ReadCompileOptions(const WindowControls& window, int32_t callRatio);

// An edit field as a signed decimal integer; anything that is not a whole number reads as 0.
int32_t FieldNumberOrZero(const std::string& text);

// True when every number field whose box is checked holds a count the compile can use: digits
// only (blanks around them allowed), at most 2147483647. Otherwise message 176 names the first
// field that does not, with its text, and false is returned.
bool OptionFieldsUsable(const WindowControls& window, UserInterface& ui);

}  // namespace zab
