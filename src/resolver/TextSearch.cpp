// Bounded searches over a text source: a zero byte ends the text as far as every search is
// concerned, and nothing is read past the bytes that were loaded.
#include <cstdio>

#include "resolver/ResolverSteps.h"

namespace zab::resolver {

size_t SearchEnd(std::string_view text) {
  const size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text.size() : zero;
}

size_t FindBefore(std::string_view text, size_t end, size_t from, std::string_view marker) {
  if (end > text.size()) end = text.size();
  if (from > end || marker.size() > end - from) return std::string_view::npos;
  return text.substr(0, end).find(marker, from);
}

std::string FormatTarget(size_t offset) {
  // The alternate form of a zero-padded hexadecimal conversion leaves out the "0x" for zero;
  // the firmware's source reader takes ten zeros as decimal 0, so the file keeps that form.
  if (offset == 0) return std::string(kPlaceholderLength, '0');
  // Texts are refused above 2 GiB when read, so every offset fits eight digits.
  char text[24];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(offset));
  return text;
}

}  // namespace zab::resolver
