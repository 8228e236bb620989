#include "platform/FileContents.h"

#include <fcntl.h>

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

// The system's own operations (OutputFiles' defaults), never a test's replacement: reading the
// start-up image is not part of what the writer's fault tests break.
FilePieces::FilePieces(const std::string& path) {
  OutputFiles io;
  unsigned mode = 0;
  if (!io.Mode(path, mode)) {  // missing, a folder (EISDIR) or another special file
    error_ = errno ? errno : EINVAL;
    return;
  }
  fd_ = io.Open(path, O_RDONLY, 0);
  if (fd_ < 0) error_ = errno ? errno : EIO;
}

FilePieces::~FilePieces() {
  if (fd_ >= 0) OutputFiles().Close(fd_);
}

std::vector<uint8_t> FilePieces::Read(int64_t position, int64_t size) {
  std::vector<uint8_t> data;
  if (fd_ < 0 || position < 0 || size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  const int64_t got = OutputFiles().ReadAt(fd_, position, data.data(), data.size());
  if (got < 0) {
    error_ = errno ? errno : EIO;
    data.clear();
    return data;
  }
  data.resize(static_cast<size_t>(got));
  return data;
}

}  // namespace zab
