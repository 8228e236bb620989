// Single-key access to the settings file. LoadSettings and SaveSettings live in Settings.cpp.
#include <cerrno>
#include <cstring>

#include "base/MessageCatalogue.h"
#include "app/Settings.h"
#include "platform/ProfileFile.h"

namespace zab {

// Each call reads the file at the context's settings path afresh; nothing is held between calls.
std::string ReadSetting(const CompileContext& context, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
  return ReadProfileString(context.settingsPath, section, key, defaultValue);
}

int32_t ReadSettingInt(const CompileContext& context, const std::string& section,
                       const std::string& key, int32_t defaultValue) {
  return ReadProfileInt(context.settingsPath, section, key, defaultValue);
}

bool WriteSetting(CompileContext& context, const std::string& section, const std::string& key,
                  const std::string& value) {
  // The reason is taken from errno straight after the failed write, before any other call can
  // overwrite it.
  if (WriteProfileString(context.settingsPath, section, key, value)) return true;
  const std::string reason = std::strerror(errno);
  // Only a context's first failure shows message 140 with the path and reason; later ones just
  // return false. Without a ui no box shows and the flag stays clear, so a later failure with a ui
  // still warns.
  if (!context.settingsWriteWarned && context.ui) {
    context.settingsWriteWarned = true;
    ShowMessage(*context.ui, 140, Buttons::Ok, Icon::Warning,
                {context.settingsPath + " (" + reason + ")"});
  }
  return false;
}

}  // namespace zab
