// Windows tells more in its own error codes than in the errno values they are mapped to (a file
// held open by another program and one that may not be written are both EACCES there): the class
// of a failure is read from the code where it is known.
#include <windows.h>

#include "platform/FileReasons.h"

namespace zab {
namespace {

struct CodeClass {
  DWORD code;
  FileErrorClass errorClass;
};
const CodeClass kCodeClasses[] = {
    {ERROR_FILE_NOT_FOUND, FileErrorClass::NotFound},
    {ERROR_PATH_NOT_FOUND, FileErrorClass::NotFound},
    {ERROR_INVALID_DRIVE, FileErrorClass::NotFound},
    {ERROR_BAD_NETPATH, FileErrorClass::NotFound},
    {ERROR_BAD_NET_NAME, FileErrorClass::NotFound},
    {ERROR_ACCESS_DENIED, FileErrorClass::AccessDenied},
    {ERROR_WRITE_PROTECT, FileErrorClass::ReadOnly},
    {ERROR_DIRECTORY, FileErrorClass::PathNotFolder},
    {ERROR_FILE_EXISTS, FileErrorClass::AlreadyExists},
    {ERROR_ALREADY_EXISTS, FileErrorClass::AlreadyExists},
    {ERROR_DISK_FULL, FileErrorClass::DiskFull},
    {ERROR_HANDLE_DISK_FULL, FileErrorClass::DiskFull},
    {ERROR_FILE_TOO_LARGE, FileErrorClass::TooLarge},
    {ERROR_FILENAME_EXCED_RANGE, FileErrorClass::NameTooLong},
    {ERROR_SHARING_VIOLATION, FileErrorClass::InUse},
    {ERROR_LOCK_VIOLATION, FileErrorClass::InUse},
    {ERROR_USER_MAPPED_FILE, FileErrorClass::InUse},
    {ERROR_NOT_READY, FileErrorClass::DeviceError},
    {ERROR_CRC, FileErrorClass::DeviceError},
    {ERROR_SECTOR_NOT_FOUND, FileErrorClass::DeviceError},
    {ERROR_READ_FAULT, FileErrorClass::DeviceError},
    {ERROR_WRITE_FAULT, FileErrorClass::DeviceError},
    {ERROR_GEN_FAILURE, FileErrorClass::DeviceError},
    {ERROR_DEV_NOT_EXIST, FileErrorClass::DeviceError},
    {ERROR_IO_DEVICE, FileErrorClass::DeviceError},
};

}  // namespace

std::optional<FileErrorClass> ClassOfSystemCode(long code) {
  for (const CodeClass& c : kCodeClasses) {
    if (static_cast<long>(c.code) == code) return c.errorClass;
  }
  return std::nullopt;
}

}  // namespace zab
