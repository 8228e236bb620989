#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zab {
namespace {

// `value` when it is an absolute path, without trailing "/" (but "/" itself kept); empty
// otherwise: a relative value is to be ignored, or the folder would follow the working directory
// around.
std::string Absolute(const char* value) {
  if (!value || value[0] != '/') return {};
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteFromEnvironment(const char* name) { return Absolute(std::getenv(name)); }

// `base` + "/" + `name`, without doubling the "/" of the root.
std::string Below(const std::string& base, const char* name) {
  return (base == "/" ? std::string() : base) + "/" + name;
}

}  // namespace

std::string UserConfigFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = AbsoluteFromEnvironment("HOME");
    // A session without $HOME (started by a service, say) still has a home in the password file.
    if (home.empty()) {
      if (const passwd* entry = ::getpwuid(::getuid())) home = Absolute(entry->pw_dir);
    }
    if (home.empty()) return {};
    base = Below(home, ".config");
  }
  return Below(base, "ZabCompiler");
}

std::string DataFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return {};
    base = Below(home, ".local/share");
  }
  return Below(base, "ZabCompiler");
}

const char* UserConfigFolderHint() { return "$XDG_CONFIG_HOME/ZabCompiler"; }

const char* DataFolderMissing() { return "neither XDG_DATA_HOME nor HOME is set"; }

}  // namespace zab
