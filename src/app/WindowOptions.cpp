#include "app/WindowOptions.h"

#include <cstdint>

#include "app/WindowControls.h"
#include "base/MessageCatalogue.h"

namespace zab {

int32_t FieldNumberOrZero(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return 0;
  int64_t value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{1} << 31) return 0;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

CompileOptions ReadCompileOptions(const WindowControls& window, int32_t callRatio) {
  CompileOptions o;
  o.moveLedAddresses = window.IsChecked(kCheckLedConvert);
  o.limitServoTorque = window.IsChecked(kCheckTorqueConvert);
  o.rewriteFaceTests = window.IsChecked(kCheckFaceConvert);
  o.servoTorque = FieldNumberOrZero(window.FieldText(kFieldServoTorque));
  o.callWait = window.IsChecked(kCheckCallWait);
  o.startWaitCheck = window.IsChecked(kCheckStartWait);
  o.startWaitTime = FieldNumberOrZero(window.FieldText(kFieldStartWaitTime));
  o.callRatio = callRatio;
  return o;
}

}  // namespace zab

namespace zab {
namespace {

// A count as the fields hold it: digits only, so that a stray sign or letter never turns into
// a wrapped byte or a silent 0 in the program.
bool IsCount(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ');
  if (i == std::string::npos) return false;
  int64_t value = 0;
  for (; i <= end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return false;
  }
  return true;
}

}  // namespace

bool OptionFieldsUsable(const WindowControls& window, UserInterface& ui) {
  struct Field {
    int box;
    int field;
    const char* name;  // the caption of the box beside it
  };
  static const Field kFields[] = {
      {kCheckTorqueConvert, kFieldServoTorque, "サーボトルク変更"},
      {kCheckStartWait, kFieldStartWaitTime, "開始時間調整"},
  };
  for (const Field& f : kFields) {
    if (!window.IsChecked(f.box)) continue;  // the compile does not read it then
    const std::string text = window.FieldText(f.field);
    if (IsCount(text)) continue;
    ShowMessage(ui, MessageId::FieldNotCount, Buttons::Ok, Icon::Warning, {f.name, text});
    return false;
  }
  return true;
}

}  // namespace zab
