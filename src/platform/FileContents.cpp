#include "platform/FileContents.h"

namespace zab {

SystemResult<std::vector<uint8_t>> ReadFileContents(const std::string& path) {
  InputFile file(path);
  if (!file.IsOpen()) return file.Error();
  // Room for the length found at the open, taken once, filled through a small buffer that stays
  // in the processor's cache: a start-up image of many megabytes is neither zeroed first nor
  // copied again as the vector grows. Read on to the end all the same, since the file may grow
  // while it is read.
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(file.Size()));
  std::vector<uint8_t> piece(64 * 1024);
  for (;;) {
    const SystemResult<int64_t> got =
        file.ReadAt(static_cast<int64_t>(bytes.size()), piece.data(), piece.size());
    if (!got.ok()) return got.error();
    bytes.insert(bytes.end(), piece.data(), piece.data() + *got);
    // Fewer bytes than asked for: the end of the file (ReadAt reads on until it has them all).
    if (static_cast<size_t>(*got) < piece.size()) return bytes;
  }
}

// Read with the real operations, as every input file: reading the start-up image is not part of
// what the writer's fault tests break.
FilePieces::FilePieces(const std::string& path) : file_(path) {}

std::vector<uint8_t> FilePieces::Read(int64_t position, int64_t size) {
  std::vector<uint8_t> data;
  if (!file_.IsOpen() || position < 0 || size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  const SystemResult<int64_t> got = file_.ReadAt(position, data.data(), data.size());
  if (!got.ok()) {
    error_ = got.error();
    data.clear();
    return data;
  }
  data.resize(static_cast<size_t>(*got));
  return data;
}

}  // namespace zab
