#pragma once
// Code page 932 (Shift-JIS) helpers. Source text, names taken from sources and bytes written into
// images stay raw bytes; only what is shown to a person is converted, here, at the boundary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zab {

// A byte that starts a double-byte character in code page 932.
inline bool IsCp932LeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool IsCp932TrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The code-page-932 text as UTF-8; bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(std::string_view text);

// The UTF-8 text as code page 932; each character that has no code-page-932 form, and each byte
// that is not part of a well-formed character, becomes one "?".
std::string Utf8ToCp932(std::string_view text);

// The length of the well-formed UTF-8 character at `at` (1 to 4), or 0 when the bytes there do not
// form one (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence). Its code
// point goes to `*codePoint` when that is given and there is a character.
size_t Utf8SequenceLength(std::string_view text, size_t at, uint32_t* codePoint = nullptr);

// A command-line argument (UTF-8: the terminal's encoding here, and what the program's arguments
// are turned into on Windows) as code page 932, to compare it with text from the robot's files;
// nothing when a character has no code-page-932 form (or the argument is not valid UTF-8).
std::optional<std::string> ArgumentToCp932(std::string_view argument);

// Position of the last `ch` that is a character of its own, treating double-byte characters as
// units (so the 0x5C second byte of a character is never taken for a backslash); npos if none.
size_t FindLastCharacter(std::string_view text, char ch);

}  // namespace zab
