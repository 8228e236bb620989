#include "platform/FileReasons.h"

#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {

std::string FileErrorText(const std::string& path, int error) {
  if (error == EISDIR && KindOfPath(path) == PathKind::Other) return "Not a regular file";
  return FileErrorText(error);
}

}  // namespace zab
