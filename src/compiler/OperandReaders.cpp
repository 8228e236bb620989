#include "compiler/OperandReaders.h"

#include <algorithm>
#include <limits>
#include <string>

#include "compiler/AddressTable.h"
#include "compiler/CompileFailure.h"
#include "compiler/ImageEmitter.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"
#include "platform/CodePage.h"

namespace zab {
namespace {

// The value of each byte as a hexadecimal digit, -1 for bytes that are none.
struct HexDigits {
  int8_t value[256];
  constexpr HexDigits() : value{} {
    for (int b = 0; b < 256; ++b) value[b] = -1;
    for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<int8_t>(d);
    for (int d = 0; d < 6; ++d) {
      value['a' + d] = static_cast<int8_t>(10 + d);
      value['A' + d] = static_cast<int8_t>(10 + d);
    }
  }
};
constexpr HexDigits kHexDigits;

bool IsSpace(uint8_t b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

// The "<" of the tag an attribute at `at` stands in: reports name that tag.
int32_t TagBefore(const CompileContext& context, int32_t at) {
  constexpr int32_t kReach = 64;
  const int32_t floor = std::max(context.compile.statementStart, at - kReach);
  for (int32_t p = at; p >= floor && p >= 0; --p) {
    if (context.SourceAt(p) == '<') return p;
  }
  return context.compile.statementStart;
}

constexpr int32_t kLedFirst = 0xA80;
constexpr int32_t kLedLast = 0xA8C;
constexpr int32_t kLedShift = 0x10;

// Finds the attribute and moves the cursor onto its number; the value read, or nothing.
std::optional<int32_t> FindAttributeValue(CompileContext& context, int64_t bound,
                                          int32_t* attributeAt) {
  if (bound < context.compile.cursor) return std::nullopt;
  const int32_t at = FindText(context, context.compile.cursor, kAddressAttribute, bound);
  if (at == kNotFound || at > bound) return std::nullopt;
  context.compile.cursor = at + LengthOf(kAddressAttribute) + 1;  // and the opening quote
  if (attributeAt) *attributeAt = at;
  CheckNumber(context, context.compile.cursor, TagBefore(context, at));
  return ParseNumberClamped(context, context.compile.cursor);
}

}  // namespace

int32_t ParseNumberClamped(const CompileContext& context, int64_t pos) {
  // Bytes read as zero at and after the fill level, as everywhere in the compiler; the text and
  // its length are taken once, since a list of values calls this for every item.
  const uint8_t* text = context.source.bytes.get();
  const int64_t end = text ? context.source.length : 0;
  auto at = [text, end](int64_t i) -> uint8_t { return (i >= 0 && i < end) ? text[i] : 0; };

  if (at(pos) == '0' && (at(pos + 1) | 0x20) == 'x') {
    // "0x" and up to eight digits; where all ten bytes lie inside the text they are read directly.
    uint32_t value = 0;
    if (pos >= 0 && pos + 10 <= end) {
      const uint8_t* digits = text + pos + 2;
      for (int i = 0; i < 8; ++i) {
        const int digit = kHexDigits.value[digits[i]];
        if (digit < 0) break;
        value = (value << 4) | static_cast<uint32_t>(digit);
      }
      return static_cast<int32_t>(value);
    }
    for (int64_t p = pos + 2; p < pos + 10; ++p) {
      const int digit = kHexDigits.value[at(p)];
      if (digit < 0) break;
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
  }
  while (IsSpace(at(pos))) ++pos;
  bool negative = false;
  if (at(pos) == '+' || at(pos) == '-') {
    negative = at(pos) == '-';
    ++pos;
  }
  // Accumulate as a magnitude and clamp once it leaves the int32 range, as strtol does.
  int64_t magnitude = 0;
  for (uint8_t b = at(pos); b >= '0' && b <= '9'; b = at(++pos)) {
    if (magnitude <= int64_t{1} << 32) magnitude = magnitude * 10 + (b - '0');
  }
  if (negative) {
    magnitude = -magnitude;
    return magnitude < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                           : static_cast<int32_t>(magnitude);
  }
  return magnitude > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(magnitude);
}

void CheckNumber(CompileContext& context, int64_t pos, int32_t tagAt, int bits) {
  // Every operand passes here: the common case, a short well-formed number right before its
  // closing quote (or the closing tag), is decided on the bytes in place first.
  if (context.source.bytes && pos >= 0 && pos + 16 <= context.source.length) {
    const uint8_t* t = context.source.bytes.get() + pos;
    const int most = bits == 16 ? 4 : 8;  // digits that cannot overflow the width
    int n = 0;
    if (t[0] == '0' && (t[1] | 0x20) == 'x') {
      while (n <= most && kHexDigits.value[t[2 + n]] >= 0) ++n;
      if (n >= 1 && n <= most && (t[2 + n] == '"' || t[2 + n] == '<')) return;
    } else {
      while (n <= most && t[n] >= '0' && t[n] <= '9') ++n;
      if (n >= 1 && n <= most && (t[n] == '"' || t[n] == '<')) return;
    }
  }
  // Anything else is looked at closely; only a warning builds its texts.
  auto at = [&context](int64_t i) { return context.SourceAt(i); };
  // The value as written ends at its closing quote, the end of the tag or the next list item.
  auto ends = [](uint8_t b) {
    return b == 0 || b == '"' || b == '<' || b == '>' || b == ',' || b == '\r' || b == '\n';
  };
  constexpr int64_t kLongest = 40;
  int64_t p = pos;
  bool hex = false;
  bool cut = false;
  bool number = true;
  if (at(p) == '0' && (at(p + 1) | 0x20) == 'x') {
    hex = true;
    p += 2;
    while (kHexDigits.value[at(p)] >= 0) ++p;
    number = p > pos + 2;
    cut = p > pos + 10;
  } else {
    while (IsSpace(at(p)) && !ends(at(p))) ++p;
    const bool negative = at(p) == '-';
    if (at(p) == '+' || at(p) == '-') ++p;
    const int64_t digits = p;
    int64_t magnitude = 0;
    for (; at(p) >= '0' && at(p) <= '9'; ++p) {
      magnitude = std::min<int64_t>(magnitude * 10 + (at(p) - '0'), int64_t{1} << 40);
    }
    number = p > digits;
    cut = magnitude > (negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1);
  }
  int64_t end = p;  // what follows the number, up to where the value ends, spaces aside
  while (end < pos + kLongest && !ends(at(end))) ++end;
  int64_t tail = p;
  while (tail < end && (at(tail) == ' ' || at(tail) == '\t')) ++tail;
  const int32_t value = (cut || bits == 16) ? ParseNumberClamped(context, pos) : 0;
  const bool narrow = bits == 16 && (value > 0xFFFF || value < -0x8000);
  if (number && !cut && !narrow && tail == end) return;
  if (!WarningRoom(context)) return;

  while (end > pos && (at(end - 1) == ' ' || at(end - 1) == '\t')) --end;
  std::string written;
  for (int64_t i = pos; i < end; ++i) written += static_cast<char>(at(i));
  const std::string tag = TagNameAt(context, tagAt);
  const std::string shown = Cp932ToUtf8(written);
  const auto where = static_cast<int32_t>(pos);
  if (!number) {
    Warn(context, where, EditorText::WarningNotANumber, {shown, tag});
  } else if (cut || narrow) {
    const std::string as = bits == 16 ? HexText(static_cast<uint16_t>(value))
                           : hex      ? HexText(static_cast<uint32_t>(value))
                                      : std::to_string(value);
    Warn(context, where, EditorText::WarningNumberCut, {shown, tag, as});
  } else {
    Warn(context, where, EditorText::WarningNumberTail,
         {shown, tag, std::to_string(ParseNumberClamped(context, pos))});
  }
}

int32_t ConvertLedAddress(const CompileContext& context, int32_t address) {
  if (context.compile.options.moveLedAddresses && address >= kLedFirst && address <= kLedLast) {
    return address - kLedShift;
  }
  return address;
}

bool ReadAddressOperand(CompileContext& context, int64_t bound) {
  const std::optional<int32_t> value = FindAttributeValue(context, bound, nullptr);
  if (!value) return false;
  return EmitLE32(context, ConvertLedAddress(context, *value));
}

bool ReadTargetOperand(CompileContext& context, int64_t bound) {
  int32_t attributeAt = 0;
  const std::optional<int32_t> read = FindAttributeValue(context, bound, &attributeAt);
  if (!read) return false;
  int32_t value = *read;
  // "<call adr=" names a fixed address in the robot, never a place in this source: the tag's
  // name and its space stand right before the attribute.
  constexpr std::string_view kCallBefore = "call ";
  const bool fixedCall =
      StartsWithNoCase(context, int64_t{attributeAt} - LengthOf(kCallBefore), kCallBefore);
  if (value < context.source.length && !fixedCall) {
    if (const std::optional<int32_t> image = LookupSourceOffset(context, value)) {
      value = *image;
    } else {
      // A forward target: the operand keeps the source offset until the file's end.
      if (!EnsureImageRoom(context, 4)) return false;
      if (!AddAddressEntry(context, kPendingEntry, context.image.length,
                           TagBefore(context, attributeAt))) {
        return false;
      }
    }
  }
  return EmitLE32(context, value);
}

}  // namespace zab
