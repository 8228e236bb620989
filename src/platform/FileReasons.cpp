/*
 * Turns a SystemError into the words and the class a user is shown. The errno words come from
 * strerror, except for kReadBackDiffers and for EISDIR at a path that is neither file nor folder.
 * Classing and numbering both look at the system's own code before errno, and both count an errno
 * of 0 as EIO.
 */
#include "platform/FileReasons.h"

#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

namespace zab {

std::string FileErrorText(int error) {
  if (error == kReadBackDiffers) return "the bytes read back differ from those written";
  // An error with no errno still reads as a failure (EIO's words) rather than as strerror(0).
  return std::strerror(error ? error : EIO);
}

std::string FileErrorText(const std::string& path, int error) {
  if (error == EISDIR && KindOfPath(path) == PathKind::Other) return "Not a regular file";
  return FileErrorText(error);
}

std::string SystemError::Text() const { return FileErrorText(path, code); }

SystemError LastSystemError(std::string path) {
  // A failed call that left errno at 0 is still reported as an error, as EIO.
  return SystemError{errno ? errno : EIO, std::move(path)};
}

namespace {

// errno values of one class. Some systems lack a few of these names (or give two the same
// value), so they are looked up one by one rather than in one switch.
struct ErrnoClass {
  int error;
  FileErrorClass errorClass;
};
// Searched in order and the first match wins, so where a system gives two names one value, the
// earlier entry's class is taken.
const ErrnoClass kErrnoClasses[] = {
    {ENOENT, FileErrorClass::NotFound},
    {EACCES, FileErrorClass::AccessDenied},
    {EPERM, FileErrorClass::AccessDenied},
    {EROFS, FileErrorClass::ReadOnly},
    {EISDIR, FileErrorClass::IsFolder},
    {ENOTDIR, FileErrorClass::PathNotFolder},
    {EEXIST, FileErrorClass::AlreadyExists},
    {ENOSPC, FileErrorClass::DiskFull},
#ifdef EDQUOT
    {EDQUOT, FileErrorClass::DiskFull},
#endif
    {EFBIG, FileErrorClass::TooLarge},
#ifdef EOVERFLOW
    {EOVERFLOW, FileErrorClass::TooLarge},
#endif
    {ENAMETOOLONG, FileErrorClass::NameTooLong},
    {EBUSY, FileErrorClass::InUse},
#ifdef ETXTBSY
    {ETXTBSY, FileErrorClass::InUse},
#endif
    {EIO, FileErrorClass::DeviceError},
    {ENXIO, FileErrorClass::DeviceError},
    {ENODEV, FileErrorClass::DeviceError},
#ifdef ENOMEDIUM
    {ENOMEDIUM, FileErrorClass::DeviceError},
#endif
    {kReadBackDiffers, FileErrorClass::ReadBackDiffers},
};

}  // namespace

FileErrorClass ClassOfFileError(const SystemError& error) {
  if (error.systemCode != 0) {
    // ClassOfSystemCode may know nothing of this code (or this system may have no such codes);
    // then the errno value decides below.
    if (const std::optional<FileErrorClass> known = ClassOfSystemCode(error.systemCode)) {
      return *known;
    }
  }
  const int code = error.code ? error.code : EIO;
  // An empty path is never looked up; EISDIR without a path stays IsFolder.
  if (code == EISDIR && !error.path.empty() && KindOfPath(error.path) == PathKind::Other) {
    return FileErrorClass::NotRegularFile;
  }
  for (const ErrnoClass& c : kErrnoClasses) {
    if (c.error == code) return c.errorClass;
  }
  return FileErrorClass::Other;
}

long FileErrorNumber(const SystemError& error) {
  // Same order as ClassOfFileError, so the number shown for Other matches what decided the class.
  if (error.systemCode != 0) return error.systemCode;
  return error.code ? error.code : EIO;
}

}  // namespace zab
