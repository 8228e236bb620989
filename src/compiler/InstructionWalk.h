#pragma once
// The one walk over a binary program, instruction by instruction, declared from the opcode table:
// the listing, the relocation walk, the extract, the start-up room scan and the decompiler all
// step with it, so that none of them can read a length differently from the others.
//
//   for (const Instruction& ins : WalkInstructions(bytes, length)) {
//     if (ins.CutOff()) break;   // the end of the data cuts this instruction
//     ...
//   }
//
// The walk yields every instruction that starts before the end. The last one may be cut off: its
// bytes run past the end, or (for an OP_MEM_WRITE) its count byte itself lies beyond the end.
// Bytes beyond the end read as zero; a walk that goes on past a cut-off instruction steps over it
// by the length its bytes so read give (the room scan relies on that).

#include <cstdint>
#include <iterator>

#include "compiler/InstructionSet.h"

namespace zab {

struct Instruction {
  const uint8_t* data = nullptr;  // the walked bytes (not this instruction's)
  int64_t end = 0;                // how many bytes the data holds
  int64_t offset = 0;             // where the instruction starts
  uint8_t op = 0;
  int64_t length = 1;  // as the table gives it, with a missing count byte read as 0

  const OpcodeInfo& Info() const { return InfoOf(op); }
  // The bytes of the instruction that lie inside the data.
  int64_t Present() const { return length < end - offset ? length : end - offset; }
  // True when the count byte of a memory write lies beyond the end: its length is not known.
  bool CountCutOff() const { return LengthNeedsCount(op) && offset + kMemWriteCountAt >= end; }
  bool CutOff() const { return offset + length > end || CountCutOff(); }

  // The byte `at` bytes into the instruction; zero beyond the end of the data.
  uint8_t Byte(int64_t at) const {
    const int64_t pos = offset + at;
    return pos >= 0 && pos < end ? data[pos] : 0;
  }
  // The little-endian 32-bit operand behind the opcode (target, address, value, count).
  int32_t Operand32() const {
    return static_cast<int32_t>(
        static_cast<uint32_t>(Byte(1)) | static_cast<uint32_t>(Byte(2)) << 8 |
        static_cast<uint32_t>(Byte(3)) << 16 | static_cast<uint32_t>(Byte(4)) << 24);
  }
  // The memory write's count n (its data bytes).
  int MemWriteCount() const { return Byte(kMemWriteCountAt); }
  // The instruction's first byte (valid for Present() bytes).
  const uint8_t* Bytes() const { return data + offset; }
};

class InstructionWalk {
 public:
  InstructionWalk(const uint8_t* data, int64_t length) : data_(data), end_(length) {}

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Instruction;
    using difference_type = std::ptrdiff_t;
    using pointer = const Instruction*;
    using reference = const Instruction&;

    Iterator() = default;
    Iterator(const uint8_t* data, int64_t end, int64_t offset) {
      current_.data = data;
      current_.end = end;
      Load(offset);
    }
    const Instruction& operator*() const { return current_; }
    const Instruction* operator->() const { return &current_; }
    Iterator& operator++() {
      Load(current_.offset + current_.length);
      return *this;
    }
    // Only the end is ever compared against: an iterator is there once its offset reaches the end.
    bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }

   private:
    bool AtEnd() const { return current_.offset >= current_.end; }
    void Load(int64_t offset) {
      current_.offset = offset;
      if (offset >= current_.end) return;
      current_.op = current_.data[offset];
      current_.length = InstructionLength(
          current_.op, LengthNeedsCount(current_.op) ? current_.Byte(kMemWriteCountAt) : 0);
    }
    Instruction current_;
  };

  Iterator begin() const { return Iterator(data_, end_, 0); }
  Iterator end() const { return Iterator(data_, end_, end_); }

 private:
  const uint8_t* data_;
  int64_t end_;
};

inline InstructionWalk WalkInstructions(const uint8_t* data, int64_t length) {
  return InstructionWalk(data, length);
}

}  // namespace zab
