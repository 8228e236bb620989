#pragma once
// Sets (or, with nullopt, removes) an environment variable for the life of the object, on POSIX
// systems and on Windows alike.

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include "platform/windows/Wide.h"
#endif

namespace zab::test {

// The variables that name the temporary-files folder, the folder above the user's settings and
// the folder above the user's data ("ZabCompiler" below each of the last two).
#ifdef _WIN32
inline constexpr char kTempFolderVariable[] = "TMP";
inline constexpr char kConfigFolderVariable[] = "APPDATA";
inline constexpr char kDataFolderVariable[] = "LOCALAPPDATA";
#else
inline constexpr char kTempFolderVariable[] = "TMPDIR";
inline constexpr char kConfigFolderVariable[] = "XDG_CONFIG_HOME";
inline constexpr char kDataFolderVariable[] = "XDG_DATA_HOME";
#endif

#ifdef _WIN32
// The variable's value as UTF-8, read from the wide environment that the tool reads too.
inline std::optional<std::string> GetEnv(const std::string& name) {
  const wchar_t* value = _wgetenv(win::Widen(name).c_str());
  if (!value) return std::nullopt;
  return win::Narrow(std::wstring(value));
}
#else
inline std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}
#endif

inline void SetEnv(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // Wide, so that a Japanese value arrives whatever the system's code page; an empty value
  // removes the variable.
  _wputenv_s(win::Widen(name).c_str(), value ? win::Widen(*value).c_str() : L"");
#else
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
#endif
}

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    old_ = GetEnv(name_);
    SetEnv(name_, value);
  }
  ~ScopedEnv() { SetEnv(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace zab::test
