#include "platform/FileContents.h"

namespace zab {

SystemResult<std::vector<uint8_t>> ReadFileContents(const std::string& path) {
  const SystemResult<std::string> bytes = ReadWholeFile(path);
  if (!bytes.ok()) return bytes.error();
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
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
