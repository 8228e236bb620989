#pragma once
// Measures a program already in STARTUP.BIN by stepping over its instructions, to know how much
// room a new program has when it is written over it.

#include <cstdint>

namespace zab {

// The header a write puts before a program in STARTUP.BIN: OP_JUMP over itself (5 bytes), then
// the room behind it (4 bytes).
constexpr int32_t kAreaHeaderSize = 9;

// `data` holds the `size` bytes read from file position `areaStart` on. Returns the bytes
// available behind a 9-byte AreaHeader: the program's end minus 9. While no jump has reached
// beyond the program's start, the program ends after the first instruction whose opcode is OP_JUMP
// or OP_RETURN (a forward OP_JUMP counts its reach first and goes on). Once a jump reaches forward,
// it ends where the byte 5 back is 0x81 or the byte 1 back is 0x83 beyond every reach seen so far.
// Without an end, the data's end counts.
int32_t MeasureProgramRoom(const uint8_t* data, int64_t size, int64_t areaStart);

}  // namespace zab
