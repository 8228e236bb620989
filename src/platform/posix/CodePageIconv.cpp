// Code page 932 conversions on POSIX systems: iconv.
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zab {
namespace {

std::string Convert(std::string_view text, const char* to, const char* from,
                    std::string_view replacement) {
  const bool fromUtf8 = std::string_view(from) == "UTF-8";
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
      // An invalid or cut-off sequence: show a replacement and go on after the byte. A whole
      // UTF-8 character that has no code-page-932 form is skipped as one.
      out.append(replacement);
      size_t skip = 1;
      if (fromUtf8) {
        const std::string_view rest(in, inLeft);
        skip = std::max<size_t>(1, Utf8SequenceLength(rest, 0));
      }
      in += skip;
      inLeft -= skip;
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

}  // namespace zab
