/*
 * Creates a folder and every missing folder above it, reporting failures as SystemError.
 */
#include "platform/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace zab {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

SystemStatus MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return SystemError{ENOENT, path};
  if (IsFolder(path)) return {};
  // Each prefix that ends before a "/" in turn, then the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    // For "/a/b" this tries "/a", then "/a/b"; a prefix ending in '/' (a doubled or trailing
    // slash) is skipped, and EEXIST is accepted.
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), mode) != 0 &&
        errno != EEXIST) {
      return LastSystemError(path);
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes from a file of that name, so the whole path is checked again.
  if (!IsFolder(path)) return SystemError{ENOTDIR, path};
  return {};
}

}  // namespace zab
