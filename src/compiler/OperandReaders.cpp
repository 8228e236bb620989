#include "compiler/OperandReaders.h"

#include <limits>

#include "compiler/AddressTable.h"
#include "compiler/ImageEmitter.h"
#include "compiler/SourceText.h"

namespace zab {
namespace {

int HexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

bool IsSpace(uint8_t b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

constexpr int32_t kLedFirst = 0xA80;
constexpr int32_t kLedLast = 0xA8C;
constexpr int32_t kLedShift = 0x10;

// Finds the attribute and moves the cursor onto its number; the value read, or nothing.
std::optional<int32_t> FindAttributeValue(CompileContext& context, int64_t bound,
                                          int32_t* attributeAt) {
  if (bound < context.cursor) return std::nullopt;
  const int32_t at = FindText(context, context.cursor, "adr=", bound);
  if (at == kNotFound || at > bound) return std::nullopt;
  context.cursor = at + 5;  // "adr=" and the opening quote
  if (attributeAt) *attributeAt = at;
  return ParseNumber(context, context.cursor);
}

}  // namespace

int32_t ParseNumber(const CompileContext& context, int64_t pos) {
  if (context.SourceAt(pos) == '0' && (context.SourceAt(pos + 1) | 0x20) == 'x') {
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
      const int digit = HexDigit(context.SourceAt(pos + 2 + i));
      if (digit < 0) break;
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
  }
  while (IsSpace(context.SourceAt(pos))) ++pos;
  bool negative = false;
  if (context.SourceAt(pos) == '+' || context.SourceAt(pos) == '-') {
    negative = context.SourceAt(pos) == '-';
    ++pos;
  }
  // Accumulate as a magnitude and clamp once it leaves the int32 range, as strtol does.
  int64_t magnitude = 0;
  for (uint8_t b = context.SourceAt(pos); b >= '0' && b <= '9'; b = context.SourceAt(++pos)) {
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

int32_t ConvertLedAddress(const CompileContext& context, int32_t address) {
  if (context.options.ledConvert && address >= kLedFirst && address <= kLedLast) {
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
  // "<call adr=" names a fixed address in the robot, never a place in this source.
  const bool fixedCall = StartsWithNoCase(context, int64_t{attributeAt} - 5, "call adr");
  if (value < context.sourceLength && !fixedCall) {
    if (const std::optional<int32_t> image = LookupSourceOffset(context, value)) {
      value = *image;
    } else {
      // A forward target: the operand keeps the source offset until the file's end.
      if (!EnsureImageRoom(context, 4)) return false;
      if (!AddAddressEntry(context, kPendingEntry, context.imageLength)) return false;
    }
  }
  return EmitLE32(context, value);
}

}  // namespace zab
