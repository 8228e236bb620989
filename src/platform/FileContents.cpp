#include "platform/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zab {

std::optional<std::vector<uint8_t>> ReadFileContents(const std::string& path, int& error) {
  error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) error = errno;
  else if (!S_ISREG(st.st_mode)) {
    ok = false;
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (ok) {
    // Read to the end rather than trust the size: a file that changes meanwhile is read as it is.
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
      if (got == data.size()) data.resize(data.size() + 65536);
      const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        error = errno;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    data.resize(got);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

}  // namespace zab
