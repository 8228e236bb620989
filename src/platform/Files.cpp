#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileIdentity.h"

namespace zab {
namespace {

OutputFiles& RealFiles() {
  static OutputFiles files;
  return files;
}

OutputFiles* g_current = nullptr;

}  // namespace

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
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  mode = st.st_mode & 07777;
  return true;
}

bool OutputFiles::SetMode(int fd, unsigned mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

OutputFiles& CurrentOutputFiles() { return g_current ? *g_current : RealFiles(); }

bool WriteVerified(OutputFiles& io, int fd, int64_t position, const uint8_t* data, size_t size) {
  if (!io.WriteAt(fd, position, data, size)) return false;
  if (!io.Sync(fd)) return false;
  std::vector<uint8_t> back(size);
  const int64_t got = io.ReadAt(fd, position, back.data(), back.size());
  if (got < 0) return false;
  if (static_cast<size_t>(got) != size || (size > 0 && std::memcmp(back.data(), data, size) != 0)) {
    errno = EIO;
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  // Read to the end rather than to the size fstat gave: the file may grow while it is read.
  char chunk[64 * 1024];
  while (ok) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (static_cast<size_t>(got) > limit - bytes.size()) {
      errno = EFBIG;
      ok = false;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(got));
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (!ok) bytes.clear();
  return ok;
}

WholeFileResult ReplaceWholeFile(const std::string& path, std::string_view bytes, int& error) {
  return ReplaceWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                          error);
}

WholeFileResult ReplaceWholeFile(const std::string& path, const uint8_t* data, size_t size,
                                 int& error) {
  // The rename would replace a file that its owner keeps from being written: refuse, as an open
  // for writing would.
  if (const int refusal = WriteRefusal(path); refusal != 0) {
    error = refusal;
    return WholeFileResult::Failed;
  }
  OutputFiles& io = CurrentOutputFiles();
  unsigned mode = 0;
  if (!io.Mode(path, mode)) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666u & ~static_cast<unsigned>(mask);
  }
  const size_t slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                     "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const int fd = io.MakeTemp(temp);
  if (fd < 0) {
    error = errno;
    return WholeFileResult::NotCreated;
  }
  bool ok = io.SetMode(fd, mode) && WriteVerified(io, fd, 0, data, size);
  error = ok ? 0 : errno;
  if (!io.Close(fd) && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !io.Rename(temp, path)) {
    ok = false;
    error = errno;
  }
  if (ok) return WholeFileResult::Written;
  io.Remove(temp);
  return WholeFileResult::Failed;
}

ScopedOutputFiles::ScopedOutputFiles(OutputFiles& files) : previous_(g_current) {
  g_current = &files;
}

ScopedOutputFiles::~ScopedOutputFiles() { g_current = previous_; }

}  // namespace zab
