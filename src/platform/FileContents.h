#pragma once
// Reading a start-up image: whole, for the tools that look at it as a whole (info, extract,
// backups), or piece by piece, for the writer's lookup, which needs only its first 192 KiB and
// one program area of a file that may be many megabytes long.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace zab {

// Every byte of the regular file at `path`; an error when it cannot be opened, is not a regular
// file, or cannot be read to its end.
SystemResult<std::vector<uint8_t>> ReadFileContents(const std::string& path);

// A regular file opened for reading pieces of it.
class FilePieces {
 public:
  explicit FilePieces(const std::string& path);

  bool ok() const { return file_.IsOpen() && !error_; }
  // Why it could not be opened or a read failed; only when not ok().
  const SystemError& error() const { return error_ ? *error_ : file_.Error(); }
  // The file's length when it was opened.
  int64_t size() const { return file_.Size(); }
  // Up to `size` bytes from `position` (fewer near the end, none outside the file). A failing
  // read gives none and sets error().
  std::vector<uint8_t> Read(int64_t position, int64_t size);

 private:
  InputFile file_;
  std::optional<SystemError> error_;
};

}  // namespace zab
