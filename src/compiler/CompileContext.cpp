/*
 * Constructs the context from a settings path or found user files and allocates, renews or frees
 * its fixed-size stores; of these methods only ReleaseBuffers frees the AddressTable and
 * CallTable.
 */
#include "compiler/CompileContext.h"

namespace zab {

CompileContext::CompileContext(std::string settingsFilePath)
    : settings(std::move(settingsFilePath)) {}

CompileContext::CompileContext(const UserFiles& files)
    : settings(files.settingsPath, files.makeSettingsFolder) {}

void CompileContext::EnsureImageBuffer() {
  if (!image.bytes) image.bytes.reset(new uint8_t[kImageBufferSize]);
}

void CompileContext::NewSourceBuffer() {
  // The old buffer is freed before the new one is allocated, so two 16 MiB buffers are never held
  // at once.
  source.bytes.reset();
  source.bytes.reset(new uint8_t[kSourceBufferSize]);
  source.length = 0;
  source.mainLength = 0;
  compile.cursor = kNoPosition;
  compile.fileStart = kNoPosition;
}

void CompileContext::ReleaseBuffers() {
  compile.callTable.reset();
  compile.addressTable.reset();
  compile.addressCount = 0;
  source.bytes.reset();
  source.length = 0;
  source.mainLength = 0;
  compile.cursor = kNoPosition;
  compile.fileStart = kNoPosition;
  image.bytes.reset();
  image.length = 0;
}

}  // namespace zab
