#pragma once
// ZabCompiler.ini as the commands use it: keys by name from one table (SettingsKeys.def), read
// with the table's defaults, written one at a time as the commands settle them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zab {

class UserInterface;

enum class SettingKey {
#define SETTING(id, section, key, text, number, help) id,
#include "base/SettingsKeys.def"
#undef SETTING
};

struct SettingInfo {
  std::string_view section;
  std::string_view key;
  std::string_view defaultText;
  int32_t defaultNumber;
  std::string_view help;  // zabc's help of the option that sets it (%1: defaultNumber), or empty
};

namespace detail {
inline constexpr SettingInfo kSettings[] = {
#define SETTING(id, section, key, text, number, help) SettingInfo{section, key, text, number, help},
#include "base/SettingsKeys.def"
#undef SETTING
};
}  // namespace detail

constexpr const SettingInfo& InfoOf(SettingKey key) {
  return detail::kSettings[static_cast<size_t>(key)];
}

// The call wait's source bytes per unit when the settings or the command line give none that
// can be used (0 or less would divide by zero or turn the wait negative).
inline constexpr int32_t kDefaultCallRatio = InfoOf(SettingKey::CallRatio).defaultNumber;
// The recognition number the picker offers when the settings name none.
inline constexpr int32_t kDefaultDispatchNumber = InfoOf(SettingKey::BinaryDispatch).defaultNumber;

class SettingsFile {
 public:
  // `makeFolder`: the file's folder is made, when missing, by the first write (the per-user
  // folder); otherwise a missing folder makes the write fail.
  explicit SettingsFile(std::string path, bool makeFolder = false)
      : path_(std::move(path)), makeFolder_(makeFolder) {}

  const std::string& path() const { return path_; }

  // The key's value, or the table's default text when the key or the file is absent.
  std::string Text(SettingKey key) const;
  // The decimal number the value begins with (anything else reads as 0), or the table's default.
  int32_t Number(SettingKey key) const;
  int32_t Number(SettingKey key, int32_t defaultValue) const;
  // A flag is on only when it reads exactly 1; a hand-edited 2 counts as off.
  bool Flag(SettingKey key) const { return Number(key) == 1; }

  // Writes one key at once (nothing, silently, without a settings file). A write that fails is
  // reported once per run through `ui` (message 140 with the system's reason) rather than
  // silently lost; later failures of the same run stay quiet, and without a `ui` they are quiet
  // too.
  bool Write(SettingKey key, const std::string& value, UserInterface* ui);
  bool WriteFlag(SettingKey key, bool on, UserInterface* ui) {
    return Write(key, on ? "1" : "0", ui);
  }

 private:
  std::string path_;
  bool makeFolder_ = false;
  bool writeWarned_ = false;
};

}  // namespace zab
