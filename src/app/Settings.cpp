// LoadSettings and SaveSettings: the window options of ZabCompiler.ini at start and at close.
#include "app/Settings.h"

#include "app/WindowControls.h"
#include "platform/CodePage.h"

namespace zab {
namespace {

constexpr const char* kProgram = "PROGRAM";
constexpr const char* kRemote = "REMOTE";
constexpr int32_t kDefaultCallRetio = 900;
constexpr size_t kFieldSaveCharacters = 7;

// A flag is on only when it reads exactly 1; a hand-edited 2 counts as off.
bool ReadFlag(const CompileContext& context, const char* section, const char* key, bool defaultOn) {
  return ReadSettingInt(context, section, key, defaultOn ? 1 : 0) == 1;
}

void WriteFlag(CompileContext& context, const char* section, const char* key, bool on) {
  WriteSetting(context, section, key, on ? "1" : "0");
}

// The first seven characters of a field's text in the settings file's code page; a double-byte
// character counts as one and is never split.
std::string FieldForSaving(const std::string& utf8) {
  const std::string text = Utf8ToCp932(utf8);
  size_t pos = 0;
  for (size_t characters = 0; characters < kFieldSaveCharacters && pos < text.size(); ++characters) {
    const bool pair = IsCp932LeadByte(static_cast<uint8_t>(text[pos])) && pos + 1 < text.size();
    pos += pair ? 2 : 1;
  }
  return text.substr(0, pos);
}

}  // namespace

void LoadSettings(CompileContext& context, WindowControls& window) {
  context.ownerWindow = &window;
  CompileOptions& options = context.options;

  options.ledConvert = ReadFlag(context, kProgram, "LED_CONVERT", true);
  if (options.ledConvert) window.SetChecked(kCheckLedConvert, true);

  options.faceConvert = ReadFlag(context, kProgram, "FACE_CONVERT", true);
  if (options.faceConvert) window.SetChecked(kCheckFaceConvert, true);

  options.torqueConvert = ReadFlag(context, kProgram, "TORQUE_CONVERT", true);
  if (options.torqueConvert) window.SetChecked(kCheckTorqueConvert, true);
  else window.SetEnabled(kFieldServoTorque, false);

  options.servoTorque = ReadSettingInt(context, kProgram, "SERVO_TORQUE", 80);
  window.SetFieldText(kFieldServoTorque, std::to_string(options.servoTorque));

  context.flashAir = ReadFlag(context, kRemote, "FLASH_AIR", false);
  if (context.flashAir) window.SetChecked(kCheckFlashAir, true);

  options.callWait = ReadFlag(context, kProgram, "CALL_WAIT", false);
  if (options.callWait) window.SetChecked(kCheckCallWait, true);

  options.startWaitCheck = ReadFlag(context, kProgram, "START_WAIT_CHECK", false);
  if (options.startWaitCheck) window.SetChecked(kCheckStartWait, true);
  else window.SetEnabled(kFieldStartWaitTime, false);

  options.startWaitTime = ReadSettingInt(context, kProgram, "START_WAIT_TIME", 30);
  window.SetFieldText(kFieldStartWaitTime, std::to_string(options.startWaitTime));

  context.AllocateAddressTable();
  context.programDirectory = ReadSetting(context, kProgram, "DIRECTORY", ".");
  // The call wait divides by this; a value that reads as 0 or below would divide by zero or
  // turn the wait negative, so it falls back to the usual 900.
  context.callRetio = ReadSettingInt(context, kProgram, "CALL_RETIO", kDefaultCallRetio);
  if (context.callRetio <= 0) context.callRetio = kDefaultCallRetio;

  context.remoteDirectory = ReadSetting(context, kRemote, "DIRECTORY", "");

  // FLASHAIR is an older spelling that users set by hand; it can only add the check, and the
  // context then follows it alone (the direct run reads the box afresh anyway).
  context.flashAir = ReadFlag(context, kRemote, "FLASHAIR", false);
  if (context.flashAir) window.SetChecked(kCheckFlashAir, true);
}

void SaveSettings(CompileContext& context, const WindowControls& window) {
  WriteFlag(context, kProgram, "LED_CONVERT", window.IsChecked(kCheckLedConvert));
  WriteFlag(context, kProgram, "FACE_CONVERT", window.IsChecked(kCheckFaceConvert));
  WriteFlag(context, kProgram, "TORQUE_CONVERT", window.IsChecked(kCheckTorqueConvert));
  WriteFlag(context, kRemote, "FLASH_AIR", window.IsChecked(kCheckFlashAir));
  WriteFlag(context, kProgram, "CALL_WAIT", window.IsChecked(kCheckCallWait));
  WriteSetting(context, kProgram, "SERVO_TORQUE",
               FieldForSaving(window.FieldText(kFieldServoTorque)));
  WriteFlag(context, kProgram, "START_WAIT_CHECK", window.IsChecked(kCheckStartWait));
  WriteSetting(context, kProgram, "START_WAIT_TIME",
               FieldForSaving(window.FieldText(kFieldStartWaitTime)));
}

}  // namespace zab
