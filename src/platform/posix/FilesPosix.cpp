// The real file operations on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

namespace zab {

SystemResult<int> OutputFiles::Open(const std::string& path, int flags, unsigned mode) {
  // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return LastSystemError(path);
  return fd;
}

SystemResult<int> OutputFiles::MakeTemp(std::string& nameTemplate) {
  // mkstemp fills in the template's trailing placeholder in place, so afterwards `nameTemplate`
  // holds the created name.
  const int fd = ::mkstemp(nameTemplate.data());
  if (fd < 0) return LastSystemError(nameTemplate);
  return fd;
}

SystemStatus OutputFiles::WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // pwrite may write fewer bytes than asked; the loop resumes at position + done and retries an
    // interrupted call.
    const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(position + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      // No path is known here; the caller can attach one with MetAt.
      return LastSystemError();
    }
    // A write that moves nothing is reported as EIO rather than looping forever.
    if (put == 0) return SystemError{EIO};
    done += static_cast<size_t>(put);
  }
  return {};
}

SystemResult<int64_t> OutputFiles::ReadAt(int fd, int64_t position, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastSystemError();
    }
    // End of file: the count so far is returned, which may be less than `size`, so the caller must
    // compare it.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

SystemResult<int64_t> OutputFiles::Size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastSystemError();
  return static_cast<int64_t>(st.st_size);
}

SystemStatus OutputFiles::Truncate(int fd, int64_t size) {
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return LastSystemError();
  return {};
}

SystemStatus OutputFiles::Sync(int fd) {
  if (::fsync(fd) != 0) return LastSystemError();
  return {};
}

SystemStatus OutputFiles::Close(int fd) {
  if (::close(fd) != 0) return LastSystemError();
  return {};
}

SystemStatus OutputFiles::Rename(const std::string& from, const std::string& to) {
  // The error is reported at the destination, the file the caller meant to write.
  if (std::rename(from.c_str(), to.c_str()) != 0) return LastSystemError(to);
  return {};
}

SystemStatus OutputFiles::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return LastSystemError(path);
  return {};
}

SystemResult<unsigned> OutputFiles::Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return LastSystemError(path);
  // Anything but a regular file is refused with EISDIR, as CheckWritable does.
  if (!S_ISREG(st.st_mode)) return SystemError{EISDIR, path};
  // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file-type bits.
  return static_cast<unsigned>(st.st_mode & 07777);
}

SystemStatus OutputFiles::SetMode(int fd, unsigned mode) {
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return LastSystemError();
  return {};
}

unsigned NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once; a mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace zab
