// LoadSettings and SaveSettings: the window options of ZabCompiler.ini at start and at close.
#include "app/Settings.h"

#include "app/WindowControls.h"
#include "platform/CodePage.h"

namespace zab {
namespace {

constexpr size_t kFieldSaveCharacters = 7;

// The first seven characters of a field's text in the settings file's code page; a double-byte
// character counts as one and is never split.
std::string FieldForSaving(const std::string& utf8) {
  const std::string text = Utf8ToCp932(utf8);
  size_t pos = 0;
  for (size_t characters = 0; characters < kFieldSaveCharacters && pos < text.size();
       ++characters) {
    const bool pair = IsCp932LeadByte(static_cast<uint8_t>(text[pos])) && pos + 1 < text.size();
    pos += pair ? 2 : 1;
  }
  return text.substr(0, pos);
}

}  // namespace

void LoadSettings(TransferContext& context, WindowControls& window) {
  const SettingsFile& settings = context.settings;
  CompileOptions& options = context.compile.options;

  options.moveLedAddresses = settings.Flag(SettingKey::LedConvert);
  if (options.moveLedAddresses) window.SetChecked(kCheckLedConvert, true);

  options.rewriteFaceTests = settings.Flag(SettingKey::FaceConvert);
  if (options.rewriteFaceTests) window.SetChecked(kCheckFaceConvert, true);

  options.limitServoTorque = settings.Flag(SettingKey::TorqueConvert);
  if (options.limitServoTorque)
    window.SetChecked(kCheckTorqueConvert, true);
  else
    window.SetEnabled(kFieldServoTorque, false);

  options.servoTorque = settings.Number(SettingKey::ServoTorque);
  window.SetFieldText(kFieldServoTorque, std::to_string(options.servoTorque));

  context.flashAir = settings.Flag(SettingKey::FlashAir);
  if (context.flashAir) window.SetChecked(kCheckFlashAir, true);

  options.callWait = settings.Flag(SettingKey::CallWait);
  if (options.callWait) window.SetChecked(kCheckCallWait, true);

  options.startWaitCheck = settings.Flag(SettingKey::StartWaitCheck);
  if (options.startWaitCheck)
    window.SetChecked(kCheckStartWait, true);
  else
    window.SetEnabled(kFieldStartWaitTime, false);

  options.startWaitTime = settings.Number(SettingKey::StartWaitTime);
  window.SetFieldText(kFieldStartWaitTime, std::to_string(options.startWaitTime));

  context.run.programDirectory = settings.Text(SettingKey::ProgramDirectory);
  // The call wait divides by this; a value that reads as 0 or below would divide by zero or
  // turn the wait negative, so it falls back to the usual 900.
  options.callRatio = settings.Number(SettingKey::CallRatio);
  if (options.callRatio <= 0) options.callRatio = kDefaultCallRatio;

  context.remoteDirectory = settings.Text(SettingKey::RemoteDirectory);

  // FLASHAIR is an older spelling that users set by hand; it can only add the check, and the
  // context then follows it alone (the direct run reads the box afresh anyway).
  context.flashAir = settings.Flag(SettingKey::FlashAirOld);
  if (context.flashAir) window.SetChecked(kCheckFlashAir, true);
}

void SaveSettings(TransferContext& context, const WindowControls& window) {
  SettingsFile& settings = context.settings;
  UserInterface* ui = context.ui;
  settings.WriteFlag(SettingKey::LedConvert, window.IsChecked(kCheckLedConvert), ui);
  settings.WriteFlag(SettingKey::FaceConvert, window.IsChecked(kCheckFaceConvert), ui);
  settings.WriteFlag(SettingKey::TorqueConvert, window.IsChecked(kCheckTorqueConvert), ui);
  settings.WriteFlag(SettingKey::FlashAir, window.IsChecked(kCheckFlashAir), ui);
  settings.WriteFlag(SettingKey::CallWait, window.IsChecked(kCheckCallWait), ui);
  settings.Write(SettingKey::ServoTorque, FieldForSaving(window.FieldText(kFieldServoTorque)), ui);
  settings.WriteFlag(SettingKey::StartWaitCheck, window.IsChecked(kCheckStartWait), ui);
  settings.Write(SettingKey::StartWaitTime, FieldForSaving(window.FieldText(kFieldStartWaitTime)),
                 ui);
}

}  // namespace zab
