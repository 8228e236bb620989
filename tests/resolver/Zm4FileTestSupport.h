#pragma once
// What the tests of writing the ZM4 file share: the folder's entries, the failure text and a small
// named-jump source.

#include <filesystem>
#include <set>
#include <string>

namespace zab::test {

inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

inline const std::string kWriteFailed = "バイナリープログラムの書き込みに失敗しました";

// A small named-jump source (its block opens at 23 = 0x17).
inline const std::string kSource = "<jump adr=\"a\"><medit><block name=\"a\"></medit>\n";

}  // namespace zab::test
