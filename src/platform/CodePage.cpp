/*
 * Decodes UTF-8 strictly, one character at a time, and uses that to turn a command-line argument
 * into code page 932 character by character. The whole argument is refused when a character is
 * malformed or has no code-page-932 form. Separately, code-page-932 text is scanned for a
 * single-byte character while double-byte pairs are stepped over.
 */
#include "platform/CodePage.h"

namespace zab {

size_t Utf8SequenceLength(std::string_view text, size_t at, uint32_t* codePoint) {
  const uint8_t b = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  uint32_t least = 0;
  uint32_t value = 0;
  if (b < 0x80) {
    if (codePoint) *codePoint = b;
    return 1;
  }
  // C0 and C1 could only start overlong two-byte forms, and F5 and above only values past
  // U+10FFFF, so they fall to the final else; e.g. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
  // 0xE9, at least 0x80, length 2.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    least = 0x80;
    value = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    least = 0x800;
    value = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    least = 0x10000;
    value = b & 0x07;
  } else
    return 0;
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t c = static_cast<uint8_t>(text[at + k]);
    if ((c & 0xC0) != 0x80) return 0;
    value = (value << 6) | (c & 0x3F);
  }
  // Catches overlong longer forms (E0 80 80 decodes to 0, below 0x800), F4 sequences past
  // U+10FFFF, and surrogates.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = value;
  return length;
}

std::optional<std::string> ArgumentToCp932(std::string_view argument) {
  std::string text;
  for (size_t at = 0; at < argument.size();) {
    const size_t length = Utf8SequenceLength(argument, at);
    if (length == 0) return std::nullopt;
    const std::string_view character = argument.substr(at, length);
    const std::string converted = Utf8ToCp932(character);
    // "?" stands for a character without a code-page-932 form, unless it was the "?" itself.
    if (converted == "?" && character != "?") return std::nullopt;
    text += converted;
    at += length;
  }
  return text;
}

size_t FindLastCharacter(std::string_view text, char ch) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // A lead byte is paired only when a valid trail byte follows; a lone lead byte at the end is
    // compared as itself.
    if (IsCp932LeadByte(b) && i + 1 < text.size() &&
        IsCp932TrailByte(static_cast<uint8_t>(text[i + 1]))) {
      ++i;  // the pair is one character
      continue;
    }
    if (text[i] == ch) found = i;
  }
  return found;
}

}  // namespace zab
