#include "compiler/SourceText.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zab {
namespace {

// Every search stops at the first zero, so the wanted byte and a zero are looked for in the same
// pass: the text is read once, and a search costs one scan however near the next byte lies.
// First position in [from, end) that holds `ch` or a zero; `end` when neither occurs there.
// Nothing at or after `end` is read.
inline __attribute__((always_inline)) int64_t FirstByteOrZero(const uint8_t* text, int64_t from,
                                                              int64_t end, uint8_t ch) {
  int64_t p = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(ch));
  const __m128i zero = _mm_setzero_si128();
  // Lanes that hold `ch` or a zero come out as 0xFF.
  auto hits = [&](int64_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, wanted), _mm_cmpeq_epi8(v, zero));
  };
  auto mask = [](__m128i lanes) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes)));
  };
  // The next tag usually lies within a few dozen bytes, so one block is looked at first.
  if (p + 16 <= end) {
    if (const uint64_t m = mask(hits(p))) return p + __builtin_ctzll(m);
    p += 16;
  }
  for (; p + 64 <= end; p += 64) {
    const __m128i a = hits(p);
    const __m128i b = hits(p + 16);
    const __m128i c = hits(p + 32);
    const __m128i d = hits(p + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      const uint64_t m = mask(a) | (mask(b) << 16) | (mask(c) << 32) | (mask(d) << 48);
      return p + __builtin_ctzll(m);
    }
  }
  for (; p + 16 <= end; p += 16) {
    if (const uint64_t m = mask(hits(p))) return p + __builtin_ctzll(m);
  }
#endif
  for (; p < end; ++p) {
    if (text[p] == ch || text[p] == 0) return p;
  }
  return std::max(from, end);
}

}  // namespace

int32_t FindByte(const CompileContext& context, int64_t from, uint8_t ch) {
  if (from < 0) from = 0;
  if (!context.source.bytes) return kNotFound;
  const uint8_t* text = context.source.bytes.get();
  const int64_t end = context.source.length;
  const int64_t at = FirstByteOrZero(text, from, end, ch);
  return (at < end && text[at] == ch) ? static_cast<int32_t>(at) : kNotFound;
}

int32_t FindText(const CompileContext& context, int64_t from, std::string_view marker,
                 int64_t lastStart) {
  if (marker.empty()) return kNotFound;
  if (from < 0) from = 0;
  if (!context.source.bytes) return kNotFound;
  const uint8_t* text = context.source.bytes.get();
  const auto* want = reinterpret_cast<const uint8_t*>(marker.data());
  const int64_t size = static_cast<int64_t>(marker.size());
  // A match must begin at or before lastStart and end within the text.
  int64_t startEnd = context.source.length - size + 1;
  if (lastStart >= 0) startEnd = std::min(startEnd, lastStart + 1);
  for (int64_t p = from; p < startEnd; ++p) {
    p = FirstByteOrZero(text, p, startEnd, want[0]);
    if (p >= startEnd || text[p] != want[0]) break;  // the text ended or a zero came first
    // The marker holds no zero, so a match lies wholly before one. Markers are a few bytes:
    // compared in place.
    int64_t i = 1;
    while (i < size && text[p + i] == want[i]) ++i;
    if (i == size) return static_cast<int32_t>(p);
  }
  return kNotFound;
}

int32_t CountLineFeeds(const CompileContext& context, int64_t from, int64_t to) {
  if (from < 0) from = 0;
  if (to > context.source.length) to = context.source.length;
  int32_t count = 0;
  for (int64_t p = from; p < to; ++p) {
    if (context.source.bytes[p] == 0x0A) ++count;
  }
  return count;
}

}  // namespace zab
