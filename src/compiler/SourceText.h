#pragma once
// Bounded searches over the loaded source text. The text is not terminated: every search ends at
// the fill level (source.length) or at a zero byte, whichever comes first, and a byte at or after
// the fill level reads as zero. Positions are absolute offsets into the SourceBuffer.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/CompileContext.h"
#include "platform/Ascii.h"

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
  const int64_t size = static_cast<int64_t>(marker.size());
  if (pos >= 0 && pos + size <= context.source.length && context.source.bytes) {
    // Wholly inside the text (the common case): no bound checks.
    const uint8_t* at = context.source.bytes.get() + pos;
    for (int64_t i = 0; i < size; ++i) {
      if (at[i] == 0 || AsciiLower(at[i]) != AsciiLower(static_cast<uint8_t>(marker[i])))
        return false;
    }
    return true;
  }
  for (size_t i = 0; i < marker.size(); ++i) {
    const uint8_t b = context.SourceAt(pos + static_cast<int64_t>(i));
    if (b == 0 || AsciiLower(b) != AsciiLower(static_cast<uint8_t>(marker[i]))) return false;
  }
  return true;
}

// A marker of up to 16 bytes made ready for StartsWithNoCase once, where a table of them is
// declared: the text is then compared eight bytes at a time. A letter of the marker matches both
// of its cases (the byte with 0x20 set equals the lower case); every other byte must be equal,
// which a zero never is.
class NoCaseMarker {
 public:
  constexpr explicit NoCaseMarker(std::string_view text) : text_(text) {
    std::array<uint8_t, 16> pattern{};
    std::array<uint8_t, 16> caseBits{};
    std::array<uint8_t, 16> used{};
    for (size_t i = 0; i < text.size() && i < 16; ++i) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
      if (letter) b = static_cast<uint8_t>(b | 0x20);
      pattern[i] = b;
      caseBits[i] = letter ? 0x20 : 0x00;
      used[i] = 0xFF;
      if (text[i] == 0) fast_ = false;
    }
    if (text.size() > 16) fast_ = false;
    for (int half = 0; half < 2; ++half) {
      pattern_[half] = std::bit_cast<uint64_t>(Half(pattern, half));
      caseBits_[half] = std::bit_cast<uint64_t>(Half(caseBits, half));
      used_[half] = std::bit_cast<uint64_t>(Half(used, half));
    }
  }

  constexpr std::string_view text() const { return text_; }
  constexpr uint8_t second() const { return text_.size() > 1 ? static_cast<uint8_t>(text_[1]) : 0; }

  // The comparison itself, for 16 readable bytes at `at`.
  bool MatchesSixteen(const uint8_t* at) const {
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, at, 8);
    std::memcpy(&high, at + 8, 8);
    return ((((low | caseBits_[0]) ^ pattern_[0]) & used_[0]) |
            (((high | caseBits_[1]) ^ pattern_[1]) & used_[1])) == 0;
  }
  bool fast() const { return fast_; }

 private:
  static constexpr std::array<uint8_t, 8> Half(const std::array<uint8_t, 16>& bytes, int half) {
    std::array<uint8_t, 8> out{};
    for (int i = 0; i < 8; ++i) out[i] = bytes[half * 8 + i];
    return out;
  }

  std::string_view text_;
  uint64_t pattern_[2] = {};
  uint64_t caseBits_[2] = {};
  uint64_t used_[2] = {};
  bool fast_ = true;
};

// StartsWithNoCase for a prepared marker: the same answer, sixteen bytes compared at once
// wherever sixteen bytes of text are left at `pos`.
inline bool StartsWithNoCase(const CompileContext& context, int64_t pos,
                             const NoCaseMarker& marker) {
  if (marker.fast() && pos >= 0 && pos + 16 <= context.source.length && context.source.bytes) {
    return marker.MatchesSixteen(context.source.bytes.get() + pos);
  }
  return StartsWithNoCase(context, pos, marker.text());
}

// The one way a tag is looked up in a table of tags (the statements, the operators of <calc>):
// the index of the first row whose marker — `markerOf(row)`, written in lower case — the text at
// `at` begins with, letters compared without case; -1 when none does. Rows whose letter after "<"
// cannot match are not compared.
template <typename Table, typename MarkerOf>
inline int MatchTag(const CompileContext& context, int32_t at, const Table& table,
                    MarkerOf markerOf) {
  const uint8_t second = AsciiLower(context.SourceAt(int64_t{at} + 1));
  for (size_t row = 0; row < table.size(); ++row) {
    const NoCaseMarker& marker = markerOf(table[row]);
    if (marker.second() == second && StartsWithNoCase(context, at, marker)) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

// Number of line-feed bytes in [from, to).
int32_t CountLineFeeds(const CompileContext& context, int64_t from, int64_t to);

}  // namespace zab
