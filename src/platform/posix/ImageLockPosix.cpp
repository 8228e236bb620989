// The image lock on POSIX systems: flock(2) on a descriptor of the image. It belongs to the open
// file, not to the process, so the writer's own other descriptors of the image (opened and closed
// while it writes) leave it alone, and two ImageLocks in one process exclude each other too.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ImageLock.h"

namespace zab {

SystemResult<ImageLock::Result> ImageLock::TryLock(const std::string& path) {
  Release();
  // A restore that renames a new file over the path between the open and the lock would leave us
  // holding the old, nameless file: look again, a few times, since each rename needs the lock.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LastSystemError(path);
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const SystemError error = LastSystemError(path);
      ::close(fd);
      if (error.code == EWOULDBLOCK) return Result::Busy;
      return error;
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      return Result::Locked;
    }
    ::close(fd);  // replaced meanwhile (or gone): the lock goes with the descriptor
  }
  return Result::Busy;
}

bool ImageLock::Held() const { return fd_ >= 0; }

void ImageLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace zab
