// The real file operations on Windows: C runtime descriptors opened in binary mode from UTF-16
// names, positioned reads and writes on their handles, and a rename that replaces the old file in
// one step (std::rename refuses to on Windows) and reaches the disk before it returns.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

OVERLAPPED At(int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(position) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
  return at;
}

// The failure of the call that just failed, in the system's error numbers.
SystemError Failed(const std::string& path = {}) { return win::LastError(path); }

// ".NAME.XXXXXX" beside `path`: the name ReplaceWholeFile gives its temporaries, so that a file
// left under it is known as a stale temporary of that name.
std::string AsideTemplate(const std::string& path) {
  const size_t slash = LastSeparator(path);
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
         path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
}

// Fills the six X at the end with letters and digits so that no file has that name yet.
bool PickName(std::string& nameTemplate) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const size_t x = nameTemplate.size() - 6;
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = x; i < nameTemplate.size(); ++i) nameTemplate[i] = kLetters[pick() % 36];
    if (GetFileAttributesW(win::Widen(nameTemplate).c_str()) == INVALID_FILE_ATTRIBUTES) {
      return true;
    }
  }
  return false;
}

}  // namespace

SystemResult<int> OutputFiles::Open(const std::string& path, int flags, unsigned mode) {
  // The C runtime knows only the owner's write bit; everything is opened as bytes.
  const int permission = (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  _doserrno = 0;  // a failure the runtime finds itself (no system call) leaves it 0
  const int fd = _wopen(win::Widen(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, permission);
  if (fd < 0) {
    // The runtime maps the system's code to errno (a file held open elsewhere reads as EACCES)
    // and keeps the code itself in _doserrno: kept too, for the class of the reason.
    SystemError error = LastSystemError(path);
    error.systemCode = static_cast<long>(_doserrno);
    return error;
  }
  return fd;
}

SystemResult<int> OutputFiles::MakeTemp(std::string& nameTemplate) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const size_t x = nameTemplate.size() >= 6 ? nameTemplate.size() - 6 : nameTemplate.size();
  if (nameTemplate.compare(x, std::string::npos, "XXXXXX") != 0) {
    return SystemError{EINVAL, nameTemplate};
  }
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = x; i < nameTemplate.size(); ++i) nameTemplate[i] = kLetters[pick() % 36];
    const int fd =
        _wopen(win::Widen(nameTemplate).c_str(),
               _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return LastSystemError(nameTemplate);
  }
  return SystemError{EEXIST, nameTemplate};
}

SystemStatus OutputFiles::WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) {
  HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return SystemError{EBADF};
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(position + static_cast<int64_t>(done));
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(h, data + done, chunk, &put, &at)) return Failed();
    if (put == 0) return SystemError{EIO};
    done += put;
  }
  return {};
}

SystemResult<int64_t> OutputFiles::ReadAt(int fd, int64_t position, uint8_t* data, size_t size) {
  HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return SystemError{EBADF};
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(position + static_cast<int64_t>(done));
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(h, data + done, chunk, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return Failed();
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

SystemResult<int64_t> OutputFiles::Size(int fd) {
  LARGE_INTEGER value;
  if (!GetFileSizeEx(HandleOf(fd), &value)) return Failed();
  return static_cast<int64_t>(value.QuadPart);
}

SystemStatus OutputFiles::Truncate(int fd, int64_t size) {
  // _chsize_s gives its errno value back rather than setting errno.
  if (const errno_t error = _chsize_s(fd, size); error != 0) return SystemError{error};
  return {};
}

SystemStatus OutputFiles::Sync(int fd) {
  if (!FlushFileBuffers(HandleOf(fd))) return Failed();
  return {};
}

SystemStatus OutputFiles::Close(int fd) {
  if (_close(fd) != 0) return LastSystemError();
  return {};
}

SystemStatus OutputFiles::Rename(const std::string& from, const std::string& to) {
  const std::wstring source = win::Widen(from);
  const std::wstring target = win::Widen(to);
  if (MoveFileExW(source.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  const DWORD refused = GetLastError();
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // A file that another handle holds open (the start-up image under its lock, opened with every
  // sharing) is not replaced by a rename on FAT and NTFS, but it may itself be renamed: it moves
  // aside under a temporary's name beside it, the new file takes its name, and the old one is
  // deleted (gone once its last handle closes). A read-only file is never replaced this way.
  if ((refused == ERROR_ACCESS_DENIED || refused == ERROR_SHARING_VIOLATION) &&
      attributes != INVALID_FILE_ATTRIBUTES &&
      !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    std::string aside = AsideTemplate(to);
    if (PickName(aside)) {
      const std::wstring moved = win::Widen(aside);
      if (MoveFileExW(target.c_str(), moved.c_str(), MOVEFILE_WRITE_THROUGH)) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
          DeleteFileW(moved.c_str());  // a stale temporary if this fails, removed later
          return {};
        }
        const DWORD failed = GetLastError();
        MoveFileExW(moved.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);  // the old one back
        SetLastError(failed);
        return Failed(to);
      }
    }
  }
  SetLastError(refused);
  return Failed(to);
}

SystemStatus OutputFiles::Remove(const std::string& path) {
  if (!DeleteFileW(win::Widen(path).c_str())) return Failed(path);
  return {};
}

SystemResult<unsigned> OutputFiles::Mode(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return SystemError{EISDIR, path};
  return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
}

// Windows keeps no permission bits beyond read-only, and a read-only replacement could not be
// renamed over the old file: the new file keeps the ordinary attributes it was made with.
SystemStatus OutputFiles::SetMode(int, unsigned) { return {}; }

unsigned NewFileMode() { return 0666u; }

}  // namespace zab
