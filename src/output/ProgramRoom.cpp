#include "output/ProgramRoom.h"

#include "compiler/InstructionWalk.h"
#include "platform/ByteOrder.h"

namespace zab {

int32_t MeasureProgramRoom(const uint8_t* data, int64_t size, int64_t areaStart) {
  // Operand bytes beyond the data read count as zero.
  auto at = [data, size](int64_t pos) -> uint8_t {
    return (pos >= 0 && pos < size) ? data[pos] : 0;
  };
  int64_t farthest = 0;  // the farthest jump reach seen, from the area's start
  // The instruction just stepped over was an OP_JUMP or OP_RETURN while no jump reached beyond
  // the program's start: nothing behind it belongs to the program.
  bool endedWithoutReach = false;
  // The shared walk steps over a cut-off instruction too: its operand bytes beyond the data read
  // as zero, and the walk ends once it has passed the data's end.
  for (const Instruction& ins : WalkInstructions(data, size)) {
    const int64_t f = ins.offset;
    if (endedWithoutReach) return static_cast<int32_t>(f - kAreaHeaderSize);
    // The firmware's own programs end in a jump back or a return once no jump reaches further.
    // The raw-byte test is how these programs have always been measured.
    if (f > 4 && (at(f - 5) == OP_JUMP || at(f - 1) == OP_RETURN) && farthest > 0 && f > farthest) {
      return static_cast<int32_t>(f - kAreaHeaderSize);
    }
    const uint8_t op = ins.op;
    if (op == OP_JUMP || op == OP_JUMP_IF) {
      const int64_t reach = static_cast<int64_t>(ins.Operand32()) - areaStart;
      if (reach > farthest) farthest = reach;
    }
    // Decided by the opcode stepped over, never by a raw byte (an operand may hold 0x81 or 0x83),
    // and after the jump's own reach is counted, so that a forward jump goes on.
    endedWithoutReach = farthest == 0 && (op == OP_JUMP || op == OP_RETURN);
  }
  return static_cast<int32_t>(size - kAreaHeaderSize);
}

}  // namespace zab
