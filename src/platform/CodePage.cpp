#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace zab {
namespace {

std::string Convert(std::string_view text, const char* to, const char* from,
                    std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or cut-off sequence: show a replacement and go on after the byte.
      out.append(replacement);
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  return Convert(text, "UTF-8", "CP932", "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view text) { return Convert(text, "CP932", "UTF-8", "?"); }

std::optional<std::string> ArgumentToCp932(std::string_view argument) {
#if defined(_WIN32)
  // Arguments come in the system's code page there, which is 932 on the desktops the robot's
  // owners use.
  return std::string(argument);
#endif
  // A zero byte never comes in an argument, so it marks what did not convert.
  std::string text = Convert(argument, "CP932", "UTF-8", std::string_view("\0", 1));
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

size_t FindLastCharacter(std::string_view text, char ch) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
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
