#pragma once
// Opcodes, operand kinds and instruction lengths of the binary program, all from Opcodes.def.
// The table is a constant: the encoders check at compile time that what they append is as long
// as the table says.

#include <array>
#include <cstdint>
#include <string_view>

namespace zab {

enum Opcode : uint8_t {
#define OPCODE(name, byte, length, kind) name = byte,
#include "compiler/Opcodes.def"
#undef OPCODE
};

enum class LengthRule : uint8_t { Fixed1, Fixed2, Fixed3, Fixed5, MemWrite };
enum class OperandKind : uint8_t {
  None,
  Target,
  MemoryAddress,
  Count8,
  Count16,
  Count32,
  Value,
  MemWriteData,
  Raw4
};

struct OpcodeInfo {
  std::string_view name;  // empty for bytes the compiler never writes
  LengthRule length;
  OperandKind operand;
};

namespace detail {

constexpr std::array<OpcodeInfo, 256> BuildOpcodeTable() {
  std::array<OpcodeInfo, 256> table{};
  for (auto& info : table) info = {"", LengthRule::Fixed1, OperandKind::None};
#define OPCODE(name, byte, rule, kind) table[byte] = {#name, LengthRule::rule, OperandKind::kind};
#include "compiler/Opcodes.def"
#undef OPCODE
  return table;
}

inline constexpr std::array<OpcodeInfo, 256> kOpcodeTable = BuildOpcodeTable();

}  // namespace detail

// What the table says of a byte; unlisted bytes are one byte long, unnamed, without operands.
constexpr const OpcodeInfo& InfoOf(uint8_t op) { return detail::kOpcodeTable[op]; }

// An OP_MEM_WRITE is the opcode, the int32 address, the count n (5 bytes in), then n data bytes.
inline constexpr int kMemWriteCountAt = 5;
inline constexpr int kMemWriteHeader = kMemWriteCountAt + 1;

// Length of the instruction that starts with `op`. For OP_MEM_WRITE, `count` is the byte 5 bytes
// after the opcode (n); it is ignored for every other opcode.
constexpr int InstructionLength(uint8_t op, uint8_t count = 0) {
  switch (InfoOf(op).length) {
    case LengthRule::Fixed1: return 1;
    case LengthRule::Fixed2: return 2;
    case LengthRule::Fixed3: return 3;
    case LengthRule::Fixed5: return 5;
    case LengthRule::MemWrite: return kMemWriteHeader + count;
  }
  return 1;
}

// True when the instruction at `op` needs its count byte (at +5) to know its length.
constexpr bool LengthNeedsCount(uint8_t op) { return InfoOf(op).length == LengthRule::MemWrite; }

// True for the opcodes whose 4-byte operand is a jump or call target.
constexpr bool HasTarget(uint8_t op) { return InfoOf(op).operand == OperandKind::Target; }

}  // namespace zab
