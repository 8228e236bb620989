#pragma once
// Opcodes, operand kinds and instruction lengths of the binary program, all from Opcodes.def.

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
  None, Target, MemoryAddress, Count8, Count16, Count32, Value, MemWriteData, Raw4
};

struct OpcodeInfo {
  std::string_view name;  // empty for bytes the compiler never writes
  LengthRule length;
  OperandKind operand;
};

// What the table says of a byte; unlisted bytes are one byte long, unnamed, without operands.
const OpcodeInfo& InfoOf(uint8_t op);

// Length of the instruction that starts with `op`. For OP_MEM_WRITE, `count` is the byte 5 bytes
// after the opcode (n); it is ignored for every other opcode.
int InstructionLength(uint8_t op, uint8_t count = 0);

// True when the instruction at `op` needs its count byte (at +5) to know its length.
inline bool LengthNeedsCount(uint8_t op) { return InfoOf(op).length == LengthRule::MemWrite; }

// True for the opcodes whose 4-byte operand is a jump or call target.
inline bool HasTarget(uint8_t op) { return InfoOf(op).operand == OperandKind::Target; }

}  // namespace zab
