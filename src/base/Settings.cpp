#include "base/Settings.h"

#include <cerrno>
#include <cstring>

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

int32_t SettingsFile::Number(SettingKey key) const { return Number(key, InfoOf(key).defaultNumber); }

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
  const bool folderReady = !makeFolder_ || MakeFolders(FolderOf(path_), 0700);
  if (folderReady && WriteProfileString(path_, S(info.section), S(info.key), value)) return true;
  const std::string reason = FileErrorText(errno);
  if (!writeWarned_ && ui) {
    writeWarned_ = true;
    ShowMessage(*ui, MessageId::SettingsNotWritten, Buttons::Ok, Icon::Warning,
                {path_ + " (" + reason + ")"});
  }
  return false;
}

}  // namespace zab
