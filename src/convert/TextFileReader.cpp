// Reads a text source whole, as bytes: no character conversion, no line-end translation.
#include <cstdio>
#include <memory>

#include "convert/ResolverSteps.h"

namespace zab::convert {
namespace {

// Offsets must fit the ten-character target form; the robot's sources are far smaller anyway.
constexpr size_t kLargestText = 0x7FFFFFFF;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char chunk[64 * 1024];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.append(chunk, got);
    if (bytes.size() > kLargestText) return false;
    if (got < sizeof chunk) break;
  }
  // A folder opens but does not read; any read error counts as an unreadable file.
  if (std::ferror(file.get())) return false;
  return !bytes.empty();
}

}  // namespace zab::convert
