#pragma once
// ASCII letter case, the only case the robot's files know: tag names, attribute names, settings
// sections and keys, card answers. Bytes outside A–Z (code page 932 lead and trail bytes among
// them) are never changed, whatever the process locale says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zab {

constexpr uint8_t AsciiLower(uint8_t b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

constexpr char AsciiLower(char c) { return static_cast<char>(AsciiLower(static_cast<uint8_t>(c))); }

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

inline std::string LowerAscii(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

}  // namespace zab
