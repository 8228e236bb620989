#include "compiler/SourceText.h"

#include <cstring>

namespace zab {
namespace {

// Where the text that a search starting at `from` may look at ends: the first zero byte at or
// after `from`, or the fill level.
int64_t TextEnd(const CompileContext& context, int64_t from) {
  if (from < 0) from = 0;
  if (from >= context.sourceLength || !context.sourceBuffer) return from;
  const uint8_t* base = context.sourceBuffer.get();
  const void* zero = std::memchr(base + from, 0, static_cast<size_t>(context.sourceLength - from));
  return zero ? static_cast<const uint8_t*>(zero) - base : context.sourceLength;
}

uint8_t Lower(uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + 32) : b; }

}  // namespace

int32_t FindByte(const CompileContext& context, int64_t from, uint8_t ch) {
  if (from < 0) from = 0;
  const int64_t end = TextEnd(context, from);
  if (from >= end) return kNotFound;
  const uint8_t* base = context.sourceBuffer.get();
  const void* hit = std::memchr(base + from, ch, static_cast<size_t>(end - from));
  return hit ? static_cast<int32_t>(static_cast<const uint8_t*>(hit) - base) : kNotFound;
}

int32_t FindText(const CompileContext& context, int64_t from, std::string_view marker,
                 int64_t lastStart) {
  if (marker.empty()) return kNotFound;
  if (from < 0) from = 0;
  int64_t end = TextEnd(context, from);
  if (lastStart >= 0 && lastStart + static_cast<int64_t>(marker.size()) < end) {
    end = lastStart + static_cast<int64_t>(marker.size());
  }
  const uint8_t* base = context.sourceBuffer ? context.sourceBuffer.get() : nullptr;
  const uint8_t first = static_cast<uint8_t>(marker[0]);
  for (int64_t p = from; p + static_cast<int64_t>(marker.size()) <= end; ++p) {
    const void* hit = std::memchr(base + p, first, static_cast<size_t>(end - p));
    if (!hit) return kNotFound;
    p = static_cast<const uint8_t*>(hit) - base;
    if (p + static_cast<int64_t>(marker.size()) > end) return kNotFound;
    if (std::memcmp(base + p, marker.data(), marker.size()) == 0) return static_cast<int32_t>(p);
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
