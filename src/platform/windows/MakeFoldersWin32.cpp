// Making folders on Windows: CreateDirectoryW for each missing folder on the way, with "/" and
// "\" both separating, from after the drive ("C:") or the share ("//server/share") on.
#include <windows.h>

#include <cerrno>

#include "platform/MakeFolders.h"
#include "platform/Paths.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the first folder that may have to be made begins: past "C:", "C:/", "//server/share/".
size_t FirstFolderStart(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') {
    return path.size() > 2 && IsPathSeparator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {  // the server, then the share
      while (at < path.size() && !IsPathSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return IsPathSeparator(path[0]) ? 1 : 0;
}

}  // namespace

// Windows keeps no permission bits: `mode` has nothing to say there.
SystemStatus MakeFolders(const std::string& path, unsigned /*mode*/) {
  if (path.empty()) return SystemError{ENOENT, path};
  if (IsFolder(path)) return {};
  for (size_t at = FirstFolderStart(path); at <= path.size(); ++at) {
    if (at != path.size() && !IsPathSeparator(path[at])) continue;
    const std::string part = path.substr(0, at);
    if (part.empty() || IsPathSeparator(part.back()) || IsFolder(part)) continue;
    if (!CreateDirectoryW(win::Widen(part).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return win::LastError(path);
    }
  }
  if (!IsFolder(path)) return SystemError{ENOTDIR, path};
  return {};
}

}  // namespace zab
