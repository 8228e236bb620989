#pragma once
// What the tests of writing the ZM4 file share: the failure text and a small named-jump source.

#include <string>

namespace zab::test {

inline const std::string kWriteFailed = "バイナリープログラムの書き込みに失敗しました";

// A small named-jump source (its block opens at 23 = 0x17).
inline const std::string kSource = "<jump adr=\"a\"><medit><block name=\"a\"></medit>\n";

}  // namespace zab::test
