/*
 * Appending bytes to the image: EnsureImageRoom readies the buffer and refuses any growth past
 * kImageBufferSize, EmitBytes copies behind image.length and advances it, and the list and 16-bit
 * forms both go through EmitBytes.
 */
#include "compiler/ImageEmitter.h"

#include <cstring>

#include "compiler/CompileFailure.h"

namespace zab {

bool EnsureImageRoom(CompileContext& context, int64_t count) {
  context.EnsureImageBuffer();
  // A negative length fails too, and the sum is taken in 64 bits so that a large count cannot
  // wrap.
  if (context.image.length >= 0 &&
      static_cast<int64_t>(context.image.length) + count <= kImageBufferSize) {
    return true;
  }
  return Fail(context, MessageId::ImageTooLarge, Icon::Warning);
}

bool EmitBytes(CompileContext& context, const uint8_t* bytes, int64_t count) {
  if (!EnsureImageRoom(context, count)) return false;
  if (count > 0) {
    std::memcpy(context.image.bytes.get() + context.image.length, bytes,
                static_cast<size_t>(count));
  }
  context.image.length += static_cast<int32_t>(count);
  return true;
}

bool EmitBytes(CompileContext& context, std::initializer_list<uint8_t> bytes) {
  return EmitBytes(context, bytes.begin(), static_cast<int64_t>(bytes.size()));
}

bool EmitLE16(CompileContext& context, uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return EmitBytes(context, bytes, 2);
}

}  // namespace zab
