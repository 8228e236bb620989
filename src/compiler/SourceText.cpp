#include "compiler/SourceText.h"

#include <cstring>

namespace zab {
namespace {

uint8_t Lower(uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + 32) : b; }

}  // namespace

// The searches walk byte by byte and stop at the first zero: looking ahead for the zero first
// would cost a scan of the whole rest of the text for every statement.
int32_t FindByte(const CompileContext& context, int64_t from, uint8_t ch) {
  if (from < 0) from = 0;
  const uint8_t* text = context.sourceBuffer.get();
  for (int64_t p = from; p < context.sourceLength; ++p) {
    const uint8_t b = text[p];
    if (b == ch) return static_cast<int32_t>(p);
    if (b == 0) break;
  }
  return kNotFound;
}

int32_t FindText(const CompileContext& context, int64_t from, std::string_view marker,
                 int64_t lastStart) {
  if (marker.empty()) return kNotFound;
  if (from < 0) from = 0;
  const uint8_t* text = context.sourceBuffer.get();
  const int64_t size = static_cast<int64_t>(marker.size());
  const uint8_t first = static_cast<uint8_t>(marker[0]);
  for (int64_t p = from; p + size <= context.sourceLength; ++p) {
    if (lastStart >= 0 && p > lastStart) break;
    const uint8_t b = text[p];
    if (b == 0) break;
    if (b != first || std::memcmp(text + p, marker.data(), marker.size()) != 0) continue;
    return static_cast<int32_t>(p);  // the marker holds no zero, so the match lies before one
  }
  return kNotFound;
}

bool StartsWithNoCase(const CompileContext& context, int64_t pos, std::string_view marker) {
  for (size_t i = 0; i < marker.size(); ++i) {
    const uint8_t b = context.SourceAt(pos + static_cast<int64_t>(i));
    if (b == 0 || Lower(b) != Lower(static_cast<uint8_t>(marker[i]))) return false;
  }
  return true;
}

int32_t CountLineFeeds(const CompileContext& context, int64_t from, int64_t to) {
  if (from < 0) from = 0;
  if (to > context.sourceLength) to = context.sourceLength;
  int32_t count = 0;
  for (int64_t p = from; p < to; ++p) {
    if (context.sourceBuffer[p] == 0x0A) ++count;
  }
  return count;
}

}  // namespace zab
