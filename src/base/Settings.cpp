#include "base/Settings.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "platform/Files.h"
#include "platform/MakeFolders.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"

namespace zab {
namespace {

std::string S(std::string_view view) { return std::string(view); }

}  // namespace

std::string SettingsFile::Text(SettingKey key) const {
  const SettingInfo& info = InfoOf(key);
  return ReadProfileString(path_, S(info.section), S(info.key), S(info.defaultText));
}

int32_t SettingsFile::Number(SettingKey key) const {
  return Number(key, InfoOf(key).defaultNumber);
}

int32_t SettingsFile::Number(SettingKey key, int32_t defaultValue) const {
  const SettingInfo& info = InfoOf(key);
  return ReadProfileInt(path_, S(info.section), S(info.key), defaultValue);
}

bool SettingsFile::Write(SettingKey key, const std::string& value, UserInterface* ui) {
  // A run without a settings file (a check that must change nothing) keeps what it chose to
  // itself, without a complaint.
  if (path_.empty()) return false;
  const SettingInfo& info = InfoOf(key);
  // Only the user's own folder is made; it may hold nothing else yet, so it is kept private.
  SystemStatus written = makeFolder_ ? MakeFolders(FolderOf(path_), 0700) : SystemStatus();
  if (written.ok()) written = WriteProfileString(path_, S(info.section), S(info.key), value);
  if (written.ok()) return true;
  if (!writeWarned_ && ui) {
    writeWarned_ = true;
    // The settings file is named, also when it was its folder that could not be made.
    ShowMessage(*ui, MessageId::SettingsNotWritten, Buttons::Ok, Icon::Warning,
                {FileReasonInMessage(SystemError{written.error().code, path_})});
  }
  return false;
}

}  // namespace zab
