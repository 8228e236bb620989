#pragma once
// Setting environment variables for a test's lifetime, on POSIX systems and on Windows alike.

#include <cstdlib>
#include <optional>
#include <string>

namespace zab::test {

// The variable that names the temporary-files folder the tool uses.
#ifdef _WIN32
inline constexpr char kTempFolderVariable[] = "TMP";
#else
inline constexpr char kTempFolderVariable[] = "TMPDIR";
#endif

inline void SetEnv(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");  // an empty value removes the variable
#else
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
#endif
}

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    SetEnv(name, value);
  }
  ~ScopedEnv() { SetEnv(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace zab::test
