#pragma once
// The whole content of a file read into memory, for the tools that look at a start-up image as a
// whole (info, extract, backups).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zab {

// Every byte of the regular file at `path`; nothing (with `error` set to errno) when it cannot be
// opened, is not a regular file, or cannot be read to its end.
std::optional<std::vector<uint8_t>> ReadFileContents(const std::string& path, int& error);

}  // namespace zab
