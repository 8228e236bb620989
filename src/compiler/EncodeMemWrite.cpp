#include <algorithm>
#include <array>
#include <cstring>

#include "compiler/CompileFailure.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"

namespace zab {
namespace {

// The robot takes at most 128 data bytes (64 values) in one write.
constexpr int32_t kMaxData = 128;
// The opcode, the 4-byte address ReadAddressOperand appends, the count byte, then the data.
static_assert(LengthNeedsCount(OP_MEM_WRITE) && kMemWriteHeader == 1 + 4 + 1);
static_assert(kMaxData <= 0xFF, "the count is one byte");
// A longer block is a first-generation pose: its LED values sit 16 bytes higher (positions 128 to
// 141) than the second generation expects them (112 to 125).
constexpr int32_t kLedCopyFrom = 128;
constexpr int32_t kLedCopyTo = 112;
constexpr int32_t kLedCopyCount = 14;
// ...and its servo torque bytes are every fourth byte from position 6 through 82.
constexpr int32_t kTorqueFirst = 6;
constexpr int32_t kTorqueLast = 82;
constexpr int32_t kTorqueStep = 4;

// A list item as the robot's editor writes it: "0x", four hexadecimal digits and a separator.
// Items are found by their "x", with the item's "0" right before it; the search for the next "x"
// begins where the next item's "0" stands when items are written so, and passes over none of them.
constexpr int32_t kItemStride = 2 + 4 + 1;
constexpr int32_t ItemStart(int32_t x) { return x - 1; }
constexpr int32_t NextSearchFrom(int32_t x) { return ItemStart(x) + kItemStride; }

// The data bytes of one block: only the first kLedCopyFrom + kLedCopyCount positions can reach
// the image, so nothing behind them is kept; `count` is how many the source gave. The bytes are
// left uncleared (one block per statement, and clearing them cost more than filling them): only
// the first `count` are ever read, by the conversions and by the append.
struct BlockData {
  std::array<uint8_t, kLedCopyFrom + kLedCopyCount> bytes;
  int64_t count = 0;

  void AddValue(int32_t value) {
    const uint8_t pair[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    for (uint8_t b : pair) {
      if (count < static_cast<int64_t>(bytes.size())) bytes[static_cast<size_t>(count)] = b;
      ++count;
    }
  }
};

void ConvertFirstGenerationBlock(const CompileContext& context, BlockData& data) {
  if (context.compile.options.moveLedAddresses) {
    // Only positions the list filled are copied; the rest keep their own values.
    for (int32_t k = 0; k < kLedCopyCount && kLedCopyFrom + k < data.count; ++k) {
      data.bytes[kLedCopyTo + k] = data.bytes[kLedCopyFrom + k];
    }
  }
  if (context.compile.options.limitServoTorque) {
    for (int32_t p = kTorqueFirst; p <= kTorqueLast; p += kTorqueStep) {
      if (static_cast<int8_t>(data.bytes[p]) > context.compile.options.servoTorque) {
        data.bytes[p] = static_cast<uint8_t>(context.compile.options.servoTorque);
      }
    }
  }
}

// The next "x" at or after `from` and before `closing`, stopping at a zero: what
// FindText(context, from, "x", closing - 1) gives. The next item's "x" is usually the very next
// byte or so, so a few bytes are looked at in place before the general search takes over.
int32_t NextValueMark(const CompileContext& context, int64_t from, int32_t closing) {
  constexpr int64_t kNearBytes = 16;
  const int64_t nearEnd = std::min<int64_t>(closing, from + kNearBytes);
  if (from >= 0 && closing <= context.source.length && context.source.bytes) {
    const uint8_t* text = context.source.bytes.get();
    for (int64_t p = from; p < nearEnd; ++p) {
      if (text[p] == 'x') return static_cast<int32_t>(p);
      if (text[p] == 0) return kNotFound;
    }
    if (nearEnd >= closing) return kNotFound;
    from = nearEnd;
  }
  return FindText(context, from, "x", closing - 1);
}

// A single value stands alone: a list of short items read this way writes only its first value.
void CheckSingleValue(CompileContext& context, int32_t from, int32_t closing) {
  if (FindText(context, from, ",", closing - 1) != kNotFound) {  // searched only up to the end tag
    Warn(context, from, EditorText::WarningFirstValueOnly);
    return;
  }
  CheckNumber(context, from, context.compile.statementStart, 16);
}

// The "x" of the items that a reader passes over when it searches from NextSearchFrom(x):
// each is an item that is not written. (Before the first item and after the last one the searches
// leave none.)
int32_t HiddenMarks(const CompileContext& context, int32_t x, int32_t closing) {
  const uint8_t* text = context.source.bytes.get();
  const int32_t end = std::min(NextSearchFrom(x), closing);
  int32_t hidden = 0;
  for (int32_t p = x + 1; p < end; ++p) hidden += text[p] == 'x';
  return hidden;
}

}  // namespace

// <mem_w size="2" adr="ADDRESS">DATA</mem_w> : OP_MEM_WRITE, address, n, data. DATA is one
// value, or a list of "0x"-prefixed values; each value is written as 16 bits.
bool EncodeMemWrite(CompileContext& context) {
  context.compile.cursor += PastTagAndOne(kMemWriteTag);  // onto the size digit
  const int32_t closing = FindText(context, context.compile.cursor, kMemWriteEnd);
  if (closing == kNotFound) return Reject(context, EditorText::ErrorBlockNotClosed, {"mem_w"});
  if (context.SourceAt(context.compile.cursor) != '2') {  // 16-bit data only
    return Reject(context, EditorText::ErrorMemWriteSize,
                  {ValueAt(context, context.compile.cursor)});
  }
  if (!EmitByte(context, OP_MEM_WRITE)) return false;
  if (!ReadAddressOperand(context, closing)) {
    return Reject(context, EditorText::ErrorAddressMissing, {"mem_w"});
  }
  const int32_t tagEnd = FindByte(context, context.compile.cursor, '>');
  if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {"mem_w"});

  BlockData data;
  const int32_t first = tagEnd + 1;
  // A digit first and no separator where a first item of a list would end it: a single value.
  const uint8_t c1 = context.SourceAt(first);
  const uint8_t separator = context.SourceAt(int64_t{first} + kItemStride - 1);
  if (c1 >= '0' && c1 <= '9' && separator != ',') {
    data.AddValue(ParseNumberClamped(context, first));
    CheckSingleValue(context, first, closing);
  } else {
    int32_t items = 0;
    int32_t hidden = 0;
    for (int32_t x = NextValueMark(context, first, closing); x != kNotFound && x < closing;
         x = NextValueMark(context, NextSearchFrom(x), closing)) {
      const int32_t value = ParseNumberClamped(context, ItemStart(x));
      data.AddValue(value);
      ++items;
      hidden += HiddenMarks(context, x, closing);
      if (value > 0xFFFF) CheckNumber(context, ItemStart(x), context.compile.statementStart, 16);
    }
    if (hidden > 0) {
      Warn(context, first, EditorText::WarningListItemsNotRead,
           {std::to_string(hidden), std::to_string(items + hidden)});
    }
  }
  if (data.count > kMaxData) {
    ConvertFirstGenerationBlock(context, data);
    data.count = kMaxData;
  }
  if (!EnsureImageRoom(context, 1 + data.count)) return false;
  if (!EmitByte(context, static_cast<uint8_t>(data.count))) return false;
  if (!EmitBytes(context, data.bytes.data(), data.count)) return false;
  context.compile.cursor = closing + LengthOf(kMemWriteEnd);
  return true;
}

}  // namespace zab
