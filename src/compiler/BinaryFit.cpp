/*
 * Compares a binary file's size with the ImageBuffer: exactly kImageBufferSize bytes fits, one
 * more fails.
 */
#include "compiler/BinaryFit.h"

#include "compiler/DisplayPath.h"

namespace zab {

Status BinaryFitsImage(const CompileContext& context, const std::string& path, int64_t size) {
  if (size <= kImageBufferSize) return {};
  return Diagnostic{MessageId::BinaryTooLarge, Icon::Error, {DisplayPath(context, path)}, {}};
}

}  // namespace zab
