// The system-dependent part of the paths on Windows: UTF-8 inside, UTF-16 at the system call.
#include <windows.h>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

// Callers get paths in the tool's '/' form.
std::string ForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

// When the path is cut off, GetModuleFileNameW returns the buffer's full size, so the buffer
// doubles (260, 520, …) until the result is shorter. A failure gives ".".
std::string ExecutableDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".";
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // cut off: a longer path than MAX_PATH
  }
  return FolderOf(ForwardSlashes(win::Narrow(buffer)));
}

std::string TempDirectory() {
  wchar_t buffer[MAX_PATH + 2];
  // GetTempPathW returns the size it needs when the buffer is too small, so a result above
  // MAX_PATH+1 falls back to ".", which becomes "./".
  const DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
  std::string dir = (n == 0 || n > MAX_PATH + 1) ? std::string(".") : win::Narrow(buffer, n);
  dir = ForwardSlashes(dir);
  // The result always ends in '/', so a name can be appended directly.
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::filesystem::path FsPath(const std::string& path) {
  return std::filesystem::path(win::Widen(path));
}

std::string FsText(const std::filesystem::path& path) {
  return ForwardSlashes(win::Narrow(path.wstring()));
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

PathKind KindOfPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Other;
  return PathKind::RegularFile;
}

std::string OpenedName(const std::string& path) {
  // The system drops trailing dots and blanks from the last component; "." and ".." stay what
  // they are.
  const size_t slash = LastSeparator(path);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t end = path.size();
  while (end > start && (path[end - 1] == '.' || path[end - 1] == ' ')) --end;
  const bool onlyDots = path.find_first_not_of('.', start) == std::string::npos;
  std::string opened = onlyDots || end == start ? path : path.substr(0, end);
  // An existing file's short name (STARTU~1.BIN) read as its long one.
  const std::wstring wide = win::Widen(opened);
  // A zero-size call returns the length including the terminator, and a successful fill returns
  // less than that. A missing file keeps the trimmed name.
  const DWORD n = GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring buffer(n, L'\0');
    const DWORD got = GetLongPathNameW(wide.c_str(), buffer.data(), n);
    if (got > 0 && got < n) {
      buffer.resize(got);
      opened = win::Narrow(buffer);
    }
  }
  return opened;
}

std::string FolderNamed(const std::string& path) {
  // "C:" alone names the drive's current folder; the added "/" makes it the root.
  const bool driveAlone =
      path.size() == 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return driveAlone ? path + "/" : path;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // A missing or unreadable folder gives an empty list, the same as an empty folder.
  HANDLE h = FindFirstFileW(win::Widen(JoinPath(folder, "*")).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win::Narrow(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

}  // namespace zab
