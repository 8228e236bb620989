#include "platform/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

namespace zab {

std::optional<std::vector<uint8_t>> ReadFileContents(const std::string& path, int& error) {
  error = 0;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = errno ? errno : EIO;
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

FilePieces::FilePieces(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
}

FilePieces::~FilePieces() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<uint8_t> FilePieces::Read(int64_t position, int64_t size) {
  std::vector<uint8_t> data;
  if (fd_ < 0 || position < 0 || size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::pread(fd_, data.data() + got, data.size() - got,
                              static_cast<off_t>(position + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

}  // namespace zab
