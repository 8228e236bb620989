#pragma once
// Appending to the ImageBuffer. Every append checks the room left first: an image that would grow
// past 1 MiB stops the compile with message 131 instead of writing past the buffer.

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "compiler/CompileContext.h"
#include "platform/ByteOrder.h"

namespace zab {

// True when `count` more bytes fit behind image.length; otherwise records message 131 and returns
// false. `count` may be larger than what is appended at once (the end of a file needs 8 bytes).
[[nodiscard]] bool EnsureImageRoom(CompileContext& context, int64_t count);

// Append at image.length and advance it; false (131 recorded) when the bytes do not fit.
[[nodiscard]] bool EmitBytes(CompileContext& context, const uint8_t* bytes, int64_t count);
[[nodiscard]] bool EmitBytes(CompileContext& context, std::initializer_list<uint8_t> bytes);
[[nodiscard]] bool EmitLE16(CompileContext& context, uint16_t value);

// The two appends every statement makes, inline: when the buffer is there and the bytes fit they
// are stored directly; otherwise EmitBytes takes the full road (allocation, message 131).
[[nodiscard]] inline bool EmitByte(CompileContext& context, uint8_t value) {
  if (context.image.bytes && context.image.length >= 0 && context.image.length < kImageBufferSize) {
    context.image.bytes[context.image.length++] = value;
    return true;
  }
  return EmitBytes(context, &value, 1);
}
[[nodiscard]] inline bool EmitLE32(CompileContext& context, int32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  if (context.image.bytes && context.image.length >= 0 &&
      context.image.length <= kImageBufferSize - 4) {
    std::memcpy(context.image.bytes.get() + context.image.length, bytes, 4);
    context.image.length += 4;
    return true;
  }
  return EmitBytes(context, bytes, 4);
}

}  // namespace zab
