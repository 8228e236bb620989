#include "compiler/InstructionSet.h"

namespace zab {
namespace {

// Every operand kind fixes the length of its instruction: a table row whose length rule and
// operand disagree would make the walker and the encoders read the same bytes differently.
constexpr int OperandBytes(OperandKind kind) {
  switch (kind) {
    case OperandKind::None: return 0;
    case OperandKind::Count8: return 1;
    case OperandKind::Count16: return 2;
    case OperandKind::Target:
    case OperandKind::MemoryAddress:
    case OperandKind::Count32:
    case OperandKind::Value:
    case OperandKind::Raw4: return 4;
    case OperandKind::MemWriteData: return kMemWriteHeader - 1;  // address and count, then data
  }
  return -1;
}

constexpr bool RowsAgree() {
  for (int op = 0; op < 256; ++op) {
    const OpcodeInfo& info = InfoOf(static_cast<uint8_t>(op));
    if (1 + OperandBytes(info.operand) != InstructionLength(static_cast<uint8_t>(op))) return false;
    if ((info.length == LengthRule::MemWrite) != (info.operand == OperandKind::MemWriteData)) {
      return false;
    }
  }
  return true;
}
static_assert(RowsAgree(), "an opcode's length rule and operand kind disagree in Opcodes.def");

// Each byte is listed once: a second row for a byte would silently replace the first.
constexpr int kRows = 0
#define OPCODE(name, byte, rule, kind) +1
#include "compiler/Opcodes.def"
#undef OPCODE
    ;
constexpr bool EachByteOnce() {
  int named = 0;
  for (int op = 0; op < 256; ++op) named += InfoOf(static_cast<uint8_t>(op)).name.empty() ? 0 : 1;
  return named == kRows;
}
static_assert(EachByteOnce(), "a byte is listed twice in Opcodes.def");

}  // namespace
}  // namespace zab
