#include "platform/FileContents.h"

#include <algorithm>
#include <cerrno>

namespace zab {

std::optional<std::vector<uint8_t>> ReadFileContents(const std::string& path, int& error) {
  error = 0;
  InputFile file(path);
  if (!file.IsOpen()) {
    error = file.Error() ? file.Error() : EIO;
    return std::nullopt;
  }
  // Straight into the vector, sized once from the length found at the open: a start-up image of
  // many megabytes is read in one call and never copied or grown on the way. One byte more than
  // that length, and more room as long as it fills, since the file may grow while it is read.
  std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      bytes.resize(bytes.size() + std::max<size_t>(bytes.size() / 2, 64 * 1024));
    }
    const int64_t got = file.ReadAt(static_cast<int64_t>(filled), bytes.data() + filled,
                                    bytes.size() - filled);
    if (got < 0) {
      error = errno ? errno : EIO;
      return std::nullopt;
    }
    filled += static_cast<size_t>(got);
    // Fewer bytes than asked for: the end of the file (ReadAt reads on until it has them all).
    if (filled < bytes.size()) break;
  }
  bytes.resize(filled);
  return bytes;
}

// Read with the real operations, as every input file: reading the start-up image is not part of
// what the writer's fault tests break.
FilePieces::FilePieces(const std::string& path) : file_(path), error_(file_.Error()) {}

std::vector<uint8_t> FilePieces::Read(int64_t position, int64_t size) {
  std::vector<uint8_t> data;
  if (!file_.IsOpen() || position < 0 || size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  const int64_t got = file_.ReadAt(position, data.data(), data.size());
  if (got < 0) {
    error_ = errno ? errno : EIO;
    data.clear();
    return data;
  }
  data.resize(static_cast<size_t>(got));
  return data;
}

}  // namespace zab
