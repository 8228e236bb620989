// The image lock on Windows: LockFileEx on one byte far past any position a start-up image can
// have. A lock on the image's own bytes would keep the tool's other handles (the lookup's reads,
// the patch's writes) from them; this one only meets other writers asking for the same byte. The
// handle shares reading, writing and deleting, so that nothing else is kept from the file, and a
// restore can still rename its new file over the image.
#include <windows.h>

#include <cerrno>

#include "platform/ImageLock.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

constexpr DWORD kLockOffsetHigh = 0x7FFFFFF0u;  // far beyond the 2 GiB an image can reach

bool SameFile(HANDLE held, const std::wstring& path) {
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  if (!GetFileInformationByHandle(held, &a)) return false;
  HANDLE named =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(named, &b) != 0;
  CloseHandle(named);
  return ok && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

SystemResult<ImageLock::Result> ImageLock::TryLock(const std::string& path) {
  Release();
  const std::wstring wide = win::Widen(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return win::LastError(path);
    OVERLAPPED at{};
    at.Offset = 0;
    at.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD code = GetLastError();
      const SystemError error = win::LastError(path);
      CloseHandle(h);
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Result::Busy;
      return error;
    }
    if (SameFile(h, wide)) {
      handle_ = h;
      return Result::Locked;
    }
    CloseHandle(h);  // replaced meanwhile (or gone): closing the handle gives the lock up
  }
  return Result::Busy;
}

bool ImageLock::Held() const { return handle_ != nullptr; }

void ImageLock::Release() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

}  // namespace zab
