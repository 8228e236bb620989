#pragma once
// The three operand readers every encoder uses: numeric literals, robot-memory addresses (with
// the LED address conversion) and jump or call targets (source offsets translated into image
// offsets through the AddressTable, forward ones left pending for the file's end).

#include <cstdint>

#include "compiler/CompileContext.h"

namespace zab {

// The signed 32-bit value of the literal at `pos`: "0x"/"0X" and up to eight hexadecimal digits,
// otherwise a decimal number as strtol reads it, clamped to the int32 range. No digits read as 0.
int32_t ParseNumberClamped(const CompileContext& context, int64_t pos);

// Warns when the literal at `pos` that ParseNumberClamped read is no number at all, has more
// after it than its closing quote, or did not fit and was cut; `tagAt` is the tag it belongs to,
// `bits` the width it is written in (16 or 32).
void CheckNumber(CompileContext& context, int64_t pos, int32_t tagAt, int bits = 32);

// The LED address conversion: 0xA80..0xA8C move 16 lower when the switch is on.
int32_t ConvertLedAddress(const CompileContext& context, int32_t address);

// Finds "adr=" at or after the cursor beginning no later than `bound`, skips the character after
// it (the opening quote), reads the number there (cursor left on it), converts LED addresses and
// appends 4 bytes. False, with the cursor unmoved, when there is no such attribute.
[[nodiscard]] bool ReadAddressOperand(CompileContext& context, int64_t bound);

// As ReadAddressOperand, but the value is a jump target: a source offset below the fill level
// (except in the fixed-address "call adr" form) becomes the image offset of the first statement
// at or after it, or is left pending (message 114 when the table is full).
[[nodiscard]] bool ReadTargetOperand(CompileContext& context, int64_t bound);

}  // namespace zab
