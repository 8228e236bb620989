// Whether two names lead to one file, and whether a file may be written over, on Windows: a file
// is known by its volume's serial number and its index on that volume, and the read-only
// attribute is what keeps a file from being written.
#include <windows.h>

#include <cerrno>

#include "platform/FileIdentity.h"
#include "platform/Paths.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

struct Identity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

// Opens the file only to ask about it (no read or write access, folders too), so a file another
// program has open is still identified.
bool IdentityOf(const std::string& path, Identity& id) {
  HANDLE h = CreateFileW(win::Widen(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return false;
  id = Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  Identity ia, ib;
  if (!IdentityOf(a, ia) || !IdentityOf(b, ib)) return false;
  return ia.volume == ib.volume && ia.indexHigh == ib.indexHigh && ia.indexLow == ib.indexLow;
}

SystemStatus CheckWritable(const std::string& path) {
  const std::wstring wide = win::Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};  // a new file: the folder decides
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return SystemError{EISDIR, path};
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) return SystemError{EACCES, path};
  // Asking for write access without changing anything tells what an open for writing would meet
  // (the file's security settings, a medium that is write-protected).
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return win::LastError(path);
  }
  CloseHandle(h);
  return {};
}

SystemStatus CheckCreatable(const std::string& path) {
  const size_t slash = LastSeparator(path);
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  // "/x" and "E:/x" are in the root, not in "" or in drive E's current folder.
  if (folder.empty() || folder.back() == ':') folder += '/';
  const DWORD attributes = GetFileAttributesW(win::Widen(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return win::LastError(path, true);
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return SystemError{ENOTDIR, path, true};
  return {};
}

}  // namespace zab
