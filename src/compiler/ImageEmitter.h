#pragma once
// Appending to the ImageBuffer. Every append checks the room left first: an image that would grow
// past 1 MiB stops the compile with message 131 instead of writing past the buffer.

#include <cstdint>
#include <initializer_list>

#include "compiler/CompileContext.h"

namespace zab {

// True when `count` more bytes fit behind imageLength; otherwise shows message 131 and returns
// false. `count` may be larger than what is appended at once (the end of a file needs 8 bytes).
bool EnsureImageRoom(CompileContext& context, int64_t count);

// Append at imageLength and advance it; false (after message 131) when the bytes do not fit.
bool EmitBytes(CompileContext& context, const uint8_t* bytes, int64_t count);
bool EmitBytes(CompileContext& context, std::initializer_list<uint8_t> bytes);
bool EmitByte(CompileContext& context, uint8_t value);
bool EmitLE16(CompileContext& context, uint16_t value);
bool EmitLE32(CompileContext& context, int32_t value);

}  // namespace zab
