#pragma once
// Bounded searches over the loaded source text. The text is not terminated: every search ends at
// the fill level (sourceLength) or at a zero byte, whichever comes first, and a byte at or after
// the fill level reads as zero. Positions are absolute offsets into the SourceBuffer.

#include <cstdint>
#include <string_view>

#include "compiler/CompileContext.h"

namespace zab {

constexpr int32_t kNotFound = -1;

// First `ch` at or after `from`; kNotFound when the text ends first.
int32_t FindByte(const CompileContext& context, int64_t from, uint8_t ch);

// First occurrence of `marker` (byte for byte) beginning at or after `from`; kNotFound when the
// text ends first. With `lastStart` >= 0 the search gives up once a match could only begin after
// lastStart, which keeps a statement's attribute search inside its own tag.
int32_t FindText(const CompileContext& context, int64_t from, std::string_view marker,
                 int64_t lastStart = -1);

// True when the text at `pos` begins with `marker`, ASCII letters compared without case. Inline:
// every statement tag is tried against a few markers, and the markers are constants.
inline bool StartsWithNoCase(const CompileContext& context, int64_t pos, std::string_view marker) {
  auto lower = [](uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + 32) : b; };
  const int64_t size = static_cast<int64_t>(marker.size());
  if (pos >= 0 && pos + size <= context.sourceLength && context.sourceBuffer) {
    // Wholly inside the text (the common case): no bound checks.
    const uint8_t* at = context.sourceBuffer.get() + pos;
    for (int64_t i = 0; i < size; ++i) {
      if (at[i] == 0 || lower(at[i]) != lower(static_cast<uint8_t>(marker[i]))) return false;
    }
    return true;
  }
  for (size_t i = 0; i < marker.size(); ++i) {
    const uint8_t b = context.SourceAt(pos + static_cast<int64_t>(i));
    if (b == 0 || lower(b) != lower(static_cast<uint8_t>(marker[i]))) return false;
  }
  return true;
}

// Number of line-feed bytes in [from, to).
int32_t CountLineFeeds(const CompileContext& context, int64_t from, int64_t to);

}  // namespace zab
