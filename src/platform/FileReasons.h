#pragma once
// The system's reason for a failure with a file, as one phrase for the line under a message: the
// one place where the system's words for an error number are had, and where an error is sorted
// into the class that the window tells in the user's language (base/Diagnostic.h).

#include <optional>
#include <string>

#include "platform/SystemError.h"

namespace zab {

// The words for an errno value (0 counts as EIO), kReadBackDiffers of platform/Files.h included.
std::string FileErrorText(int error);

// The system's text for `error` (errno) met at `path`. The file layer refuses every path that is
// no regular file with EISDIR; for one that is no folder either (a FIFO, a device) the phrase is
// "Not a regular file" rather than the system's "Is a directory"; every other value reads as
// FileErrorText(error).
std::string FileErrorText(const std::string& path, int error);

// What went wrong with a file, as a person needs to know it: the same classes on every system.
enum class FileErrorClass {
  NotFound,         // no such file or folder
  AccessDenied,     // no permission, or a read-only file
  ReadOnly,         // a read-only volume or a write-protected card
  IsFolder,         // a folder where a file was meant
  NotRegularFile,   // neither a file nor a folder (a device, a FIFO)
  PathNotFolder,    // a part of the path that should be a folder is a file
  AlreadyExists,    // a file of that name is there already
  DiskFull,         // no room left on the volume
  TooLarge,         // a file too large for the volume or the system
  NameTooLong,      // a name or path too long
  InUse,            // held or locked by another program
  DeviceError,      // the device is not ready, or it failed to read or write
  ReadBackDiffers,  // written, but read back different (kReadBackDiffers)
  Other,            // anything else: told with its number
};

// The class of `error`: from its system code where the system gave a finer one, else from its
// errno value (EISDIR at a path that is no folder is NotRegularFile).
FileErrorClass ClassOfFileError(const SystemError& error);

// The class of a system code of SystemError::systemCode, where this system has such codes and
// knows this one; on systems without them (errno is all there is) nothing.
std::optional<FileErrorClass> ClassOfSystemCode(long code);

// The number that tells an error of class Other apart: the system's code where there is one,
// else the errno value.
long FileErrorNumber(const SystemError& error);

}  // namespace zab
