// Writes a converted file so that a failure never leaves half of it behind: the bytes go to a
// temporary file in the same folder, which is renamed over the old file only once it is complete.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/MessageCatalogue.h"
#include "convert/ResolverSteps.h"
#include "output/OutputFiles.h"

namespace zab::convert {
namespace {

bool ShowWriteFailure(UserInterface& ui, const std::string& path, int error) {
  ui.ShowMessage(108, std::string(MessageText(108)) + "\n" + path + "\n" + std::strerror(error),
                 Buttons::Ok, Icon::Error);
  return false;
}

// Creates a temporary file beside `path` that did not exist before; -1 with errno set on failure.
int CreateBeside(OutputFiles& io, const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // 0666 and the user's umask: the same permissions any newly created file gets.
    const int fd = io.Open(tempPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool ReplaceFileWhole(UserInterface& ui, const std::string& path, std::string_view bytes) {
  // The file operations go through the same seam as the image writer's, so that the tests can
  // make any one of them fail.
  OutputFiles& io = CurrentOutputFiles();
  std::string tempPath;
  const int fd = CreateBeside(io, path, tempPath);
  if (fd < 0) return ShowWriteFailure(ui, path, errno);

  // The data must be on disk before the rename makes it the file, or a crash could leave an
  // empty file where the old one was.
  bool ok = io.WriteAt(fd, 0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) &&
            io.Sync(fd);
  int error = errno;
  if (!io.Close(fd) && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !io.Rename(tempPath, path)) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    io.Remove(tempPath);
    return ShowWriteFailure(ui, path, error);
  }
  return true;
}

}  // namespace zab::convert
