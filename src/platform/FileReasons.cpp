#include "platform/FileReasons.h"

#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

namespace zab {

std::string FileErrorText(int error) {
  if (error == kReadBackDiffers) return "the bytes read back differ from those written";
  return std::strerror(error ? error : EIO);
}

std::string FileErrorText(const std::string& path, int error) {
  if (error == EISDIR && KindOfPath(path) == PathKind::Other) return "Not a regular file";
  return FileErrorText(error);
}

std::string SystemError::Text() const { return FileErrorText(path, code); }

SystemError LastSystemError(std::string path) {
  return SystemError{errno ? errno : EIO, std::move(path)};
}

}  // namespace zab
