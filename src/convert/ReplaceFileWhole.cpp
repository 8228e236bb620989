// Writes a converted file so that a failure never leaves half of it behind: the bytes go to a
// temporary file in the same folder, which is renamed over the old file only once it is complete.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/MessageCatalogue.h"
#include "convert/ResolverSteps.h"

namespace zab::convert {
namespace {

bool ShowWriteFailure(UserInterface& ui, const std::string& path, int error) {
  ui.ShowMessage(108, std::string(MessageText(108)) + "\n" + path + "\n" + std::strerror(error),
                 Buttons::Ok, Icon::Error);
  return false;
}

// Creates a temporary file beside `path` that did not exist before; -1 with errno set on failure.
int CreateBeside(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // 0666 and the user's umask: the same permissions any newly created file gets.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool ReplaceFileWhole(UserInterface& ui, const std::string& path, std::string_view bytes) {
  std::string tempPath;
  const int fd = CreateBeside(path, tempPath);
  if (fd < 0) return ShowWriteFailure(ui, path, errno);

  // The data must be on disk before the rename makes it the file, or a crash could leave an
  // empty file where the old one was.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    return ShowWriteFailure(ui, path, error);
  }
  return true;
}

}  // namespace zab::convert
