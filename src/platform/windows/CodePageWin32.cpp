// Code page 932 conversions on Windows, one character at a time so that a byte or a character
// that does not convert is replaced exactly as on the other systems (U+FFFD or "?", then on with
// the next byte or character), whatever the system's own default characters are.
#include <windows.h>

#include "platform/CodePage.h"

namespace zab {
namespace {

constexpr UINT kCodePage = 932;

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The one UTF-16 unit that `bytes` (one or two bytes) stand for, or false when they are not a
// character of the code page.
bool DecodeCp932(const char* bytes, int length, wchar_t& unit) {
  wchar_t buffer[2];
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, length, buffer, 2);
  if (n != 1) return false;
  unit = buffer[0];
  return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    wchar_t unit = 0;
    if (IsCp932LeadByte(b)) {
      if (i + 1 < text.size() && DecodeCp932(text.data() + i, 2, unit)) {
        AppendUtf8(out, unit);
        i += 2;
        continue;
      }
    } else if (DecodeCp932(text.data() + i, 1, unit)) {
      AppendUtf8(out, unit);
      ++i;
      continue;
    }
    out += "\xEF\xBF\xBD";
    ++i;
  }
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t c = 0;
    const size_t length = Utf8SequenceLength(text, i, &c);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    if (length == 1) {
      out += text[i];
      ++i;
      continue;
    }
    i += length;
    char bytes[4];
    BOOL usedDefault = FALSE;
    const wchar_t unit = static_cast<wchar_t>(c);
    const int n = c < 0x10000 ? WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1,
                                                    bytes, sizeof bytes, nullptr, &usedDefault)
                              : 0;
    if (n <= 0 || usedDefault) {
      out += '?';
    } else {
      out.append(bytes, static_cast<size_t>(n));
    }
  }
  return out;
}

}  // namespace zab
