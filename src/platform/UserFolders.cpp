#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zab {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // A session without $HOME (started by a service, say) still has a home in the password file.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return std::string();
}

}  // namespace

std::string UserConfigFolder() {
  // A relative $XDG_CONFIG_HOME is invalid and must be ignored, or the settings would follow the
  // working directory around.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    base = home + (home.back() == '/' ? "" : "/") + ".config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/ZabCompiler";
}

}  // namespace zab
