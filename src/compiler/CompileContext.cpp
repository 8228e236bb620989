#include "compiler/CompileContext.h"

namespace zab {

CompileContext::CompileContext(std::string settingsFilePath)
    : settings(std::move(settingsFilePath)) {}

void CompileContext::AllocateAddressTable() {
  if (!addressTable) addressTable.reset(new AddressEntry[kAddressTableSize]);
  addressCount = 0;
  callTable.reset();
  callCount = 0;
}

void CompileContext::EnsureImageBuffer() {
  if (!imageBuffer) imageBuffer.reset(new uint8_t[kImageBufferSize]);
}

void CompileContext::NewSourceBuffer() {
  sourceBuffer.reset();
  sourceBuffer.reset(new uint8_t[kSourceBufferSize]);
  sourceLength = 0;
  mainLength = 0;
  cursor = kNoPosition;
  fileStart = kNoPosition;
}

void CompileContext::ReleaseBuffers() {
  callTable.reset();
  callCount = 0;
  addressTable.reset();
  addressCount = 0;
  sourceBuffer.reset();
  sourceLength = 0;
  mainLength = 0;
  cursor = kNoPosition;
  fileStart = kNoPosition;
  imageBuffer.reset();
  imageLength = 0;
  recognitionWords.reset();
  recognitionCount = 0;
}

}  // namespace zab
