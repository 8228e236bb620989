// The real file operations on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

namespace zab {

int OutputFiles::Open(const std::string& path, int flags, unsigned mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

int OutputFiles::MakeTemp(std::string& nameTemplate) { return ::mkstemp(nameTemplate.data()); }

bool OutputFiles::WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(position + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

int64_t OutputFiles::ReadAt(int fd, int64_t position, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool OutputFiles::Size(int fd, int64_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  size = st.st_size;
  return true;
}

bool OutputFiles::Truncate(int fd, int64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool OutputFiles::Sync(int fd) { return ::fsync(fd) == 0; }

bool OutputFiles::Close(int fd) { return ::close(fd) == 0; }

bool OutputFiles::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool OutputFiles::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool OutputFiles::Mode(const std::string& path, unsigned& mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  mode = st.st_mode & 07777;
  return true;
}

bool OutputFiles::SetMode(int fd, unsigned mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

unsigned NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace zab
