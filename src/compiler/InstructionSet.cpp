#include "compiler/InstructionSet.h"

#include <array>

namespace zab {
namespace {

std::array<OpcodeInfo, 256> BuildTable() {
  std::array<OpcodeInfo, 256> table{};
  for (auto& info : table) info = {"", LengthRule::Fixed1, OperandKind::None};
#define OPCODE(name, byte, rule, kind) \
  table[byte] = {#name, LengthRule::rule, OperandKind::kind};
#include "compiler/Opcodes.def"
#undef OPCODE
  return table;
}

const std::array<OpcodeInfo, 256> kTable = BuildTable();

}  // namespace

const OpcodeInfo& InfoOf(uint8_t op) { return kTable[op]; }

int InstructionLength(uint8_t op, uint8_t count) {
  switch (kTable[op].length) {
    case LengthRule::Fixed1: return 1;
    case LengthRule::Fixed2: return 2;
    case LengthRule::Fixed3: return 3;
    case LengthRule::Fixed5: return 5;
    case LengthRule::MemWrite: return 6 + count;
  }
  return 1;
}

}  // namespace zab
