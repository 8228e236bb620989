#include "app/WindowOptions.h"

#include <cstdint>

#include "app/WindowControls.h"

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
