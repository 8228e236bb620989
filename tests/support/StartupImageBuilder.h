#pragma once
// Small synthetic STARTUP.BIN images for the output tests: a zero-filled file with dispatch
// patterns, the chain to the dispatch call, and program areas placed where a test wants them.
// Header-only, so that the support library needs no new source.

#include <cstdint>
#include <string>

#include "support/TestFiles.h"

namespace zab::test {

class StartupImageBuilder {
 public:
  explicit StartupImageBuilder(size_t size) : bytes_(size, 0) {}

  // Raw bytes at a position (the file grows when needed).
  StartupImageBuilder& Put(int64_t pos, const Bytes& bytes) {
    if (bytes_.size() < pos + bytes.size()) bytes_.resize(pos + bytes.size(), 0);
    for (size_t i = 0; i < bytes.size(); ++i) bytes_[pos + i] = bytes[i];
    return *this;
  }
  StartupImageBuilder& Put32(int64_t pos, uint32_t value) { return Put(pos, LE32(value)); }

  // "constant N, subtract, equal, jump if to T" with the jump's target operand at p.
  StartupImageBuilder& Pattern(int64_t p, uint32_t number, uint32_t target) {
    Put(p - 8, Concat({{0xC4}, LE32(number), {0xD1, 0xD9, 0xE0}, LE32(target)}));
    return *this;
  }
  // The number stored before the call: a byte, then OP_CONST at t + 1 and a store at t + 6.
  StartupImageBuilder& Store(int64_t t, uint8_t storeOp) {
    return Put(t + 1, Concat({{0xC4}, LE32(23), {storeOp}, LE32(0x1234)}));
  }
  StartupImageBuilder& Jump(int64_t pos, uint32_t target) {
    return Put(pos, Concat({{0x81}, LE32(target)}));
  }
  // The dispatch call for chain position t: OP_CALL at t + 10 calling `area`.
  StartupImageBuilder& Call(int64_t t, uint32_t area) {
    return Put(t + 10, Concat({{0x82}, LE32(area)}));
  }
  // An area header as this tool writes it: a jump over itself, then the room behind it.
  StartupImageBuilder& Header(int64_t pos, uint32_t room) {
    return Put(pos, Concat({{0x81}, LE32(static_cast<uint32_t>(pos + 9)), LE32(room)}));
  }

  const Bytes& bytes() const { return bytes_; }
  void WriteTo(const std::string& path) const { WriteBytes(path, bytes_); }

 private:
  Bytes bytes_;
};

}  // namespace zab::test
