/*
 * Converts between the tool's UTF-8 strings and the UTF-16 that Windows calls take, and turns the
 * last system error into errno terms. Widen and Narrow first measure with no output buffer, then
 * convert into a string of exactly that size. Empty input, or a failed measurement, gives an empty
 * string. LastError keeps both the mapped errno value and the raw system code, reading
 * GetLastError for each.
 */
#include "platform/windows/Wide.h"

#include <windows.h>

#include <cerrno>

namespace zab::win {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  }
  return out;
}

// `length` counts wchar_t units, not bytes, and needs no terminator.
std::string Narrow(const wchar_t* wide, size_t length) {
  if (length == 0) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
  }
  return out;
}

std::string Narrow(const std::wstring& wide) { return Narrow(wide.data(), wide.size()); }

int ErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    // Any code not listed is reported as EIO.
    default: return EIO;
  }
}

SystemError LastError(std::string path, bool unopened) {
  const DWORD code = GetLastError();
  SystemError error{ErrnoFromLastError(), std::move(path), unopened};
  // The raw code is kept beside the errno value, which merges several codes into one.
  error.systemCode = static_cast<long>(code);
  return error;
}

}  // namespace zab::win
