/*
 * Finds the per-user data folder from XDG_DATA_HOME, else HOME, each used only when absolute. Also
 * creates a folder and its missing parents, failing with an errno when any level is something
 * other than a folder.
 */
#include "platform/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zab {
namespace {

std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};  // a relative value is to be ignored
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DataFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return {};
    // A HOME of "/" gives "/.local/share" rather than a doubled slash.
    base = (home == "/" ? std::string() : home) + "/.local/share";
  }
  return (base == "/" ? std::string() : base) + "/ZabCompiler";
}

bool MakeFolders(const std::string& path, int& error) {
  error = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // Parents are made first; recursion stops at the leading slash (slash 0) or at a name with no
  // slash.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error)) {
    return false;
  }
  // EEXIST covers a folder made meanwhile by someone else; the second stat still requires it to be
  // a folder.
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  error = errno;
  return false;
}

}  // namespace zab
