#include "compiler/SourceText.h"

#include <algorithm>
#include <cstring>

namespace zab {
namespace {

uint8_t Lower(uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + 32) : b; }

// The searches stop at the first zero. They go through the text a slice at a time with memchr,
// which keeps them at memory speed; a slice is small, so a zero early in a long text is found
// without a look at everything behind it.
constexpr int64_t kSlice = 4096;

// First `ch` in [from, end) that no zero byte precedes; kNotFound otherwise.
int32_t FindByteBefore(const uint8_t* text, int64_t from, int64_t end, uint8_t ch) {
  for (int64_t p = from; p < end;) {
    const int64_t sliceEnd = std::min(end, p + kSlice);
    const auto* hit = static_cast<const uint8_t*>(std::memchr(text + p, ch, sliceEnd - p));
    const int64_t limit = hit ? hit - text : sliceEnd;
    if (ch != 0 && std::memchr(text + p, 0, limit - p)) return kNotFound;
    if (hit) return static_cast<int32_t>(limit);
    p = sliceEnd;
  }
  return kNotFound;
}

}  // namespace

int32_t FindByte(const CompileContext& context, int64_t from, uint8_t ch) {
  if (from < 0) from = 0;
  if (!context.sourceBuffer) return kNotFound;
  return FindByteBefore(context.sourceBuffer.get(), from, context.sourceLength, ch);
}

int32_t FindText(const CompileContext& context, int64_t from, std::string_view marker,
                 int64_t lastStart) {
  if (marker.empty()) return kNotFound;
  if (from < 0) from = 0;
  if (!context.sourceBuffer) return kNotFound;
  const uint8_t* text = context.sourceBuffer.get();
  const int64_t size = static_cast<int64_t>(marker.size());
  const uint8_t first = static_cast<uint8_t>(marker[0]);
  // A match must begin at or before lastStart and end within the text.
  int64_t startEnd = context.sourceLength - size + 1;
  if (lastStart >= 0) startEnd = std::min(startEnd, lastStart + 1);
  for (int64_t p = from; p < startEnd; ++p) {
    p = FindByteBefore(text, p, startEnd, first);
    if (p == kNotFound) break;
    // The marker holds no zero, so a match lies wholly before one.
    if (std::memcmp(text + p, marker.data(), marker.size()) == 0) return static_cast<int32_t>(p);
  }
  return kNotFound;
}

bool StartsWithNoCase(const CompileContext& context, int64_t pos, std::string_view marker) {
  const int64_t size = static_cast<int64_t>(marker.size());
  if (pos >= 0 && pos + size <= context.sourceLength && context.sourceBuffer) {
    // Wholly inside the text (the common case, once per statement tag tried): no bound checks.
    const uint8_t* at = context.sourceBuffer.get() + pos;
    for (int64_t i = 0; i < size; ++i) {
      if (at[i] == 0 || Lower(at[i]) != Lower(static_cast<uint8_t>(marker[i]))) return false;
    }
    return true;
  }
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
