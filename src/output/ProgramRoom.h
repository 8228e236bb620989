#pragma once
// Measures a program already in STARTUP.BIN by stepping over its instructions, to know how much
// room a new program has when it is written over it.

#include <cstdint>

namespace zab {

// The header a write puts before a program in STARTUP.BIN: OP_JUMP over itself (5 bytes), then
// the room behind it (4 bytes).
constexpr int32_t kAreaHeaderSize = 9;

// `data` holds the `size` bytes read from file position `areaStart` on. Returns the bytes
// available behind a 9-byte AreaHeader: the program's end minus 9. The program ends after an
// OP_JUMP or OP_RETURN that lies beyond every forward jump seen so far; a program in which no jump
// reaches beyond its start ends after its first OP_JUMP or OP_RETURN. Without an end, the data's
// end counts.
int32_t MeasureProgramRoom(const uint8_t* data, int64_t size, int64_t areaStart);

}  // namespace zab
