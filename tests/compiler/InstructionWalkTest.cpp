#include <gtest/gtest.h>

#include <vector>

#include "compiler/InstructionWalk.h"

namespace zab {
namespace {

// What the walk yields for one instruction: where it starts, its opcode and length, and whether
// the end of the data cuts it (and whether it cuts the count byte itself).
struct Step {
  int64_t offset;
  uint8_t op;
  int64_t length;
  bool cutOff;
  bool countCutOff;
  bool operator==(const Step&) const = default;
};

std::vector<Step> Walk(const std::vector<uint8_t>& bytes) {
  std::vector<Step> steps;
  for (const Instruction& ins :
       WalkInstructions(bytes.data(), static_cast<int64_t>(bytes.size()))) {
    steps.push_back({ins.offset, ins.op, ins.length, ins.CutOff(), ins.CountCutOff()});
  }
  return steps;
}

TEST(InstructionWalk, StepsByTheTableAndMarksTheCutOffEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"whole instructions",
       {0x88, 0x05, 0x81, 0x00, 0x00, 0x00, 0x00, 0x90, 0x00, 0x01, 0x00, 0x00, 0x02, 0xAA, 0xBB,
        0x83},
       {{0, 0x88, 2, false, false},
        {2, 0x81, 5, false, false},
        {7, 0x90, 8, false, false},
        {15, 0x83, 1, false, false}}},
      {"an unnamed byte is one byte long",
       {0x00, 0xC5, 1, 2, 3, 4, 0x42},
       {{0, 0x00, 1, false, false}, {1, 0xC5, 5, false, false}, {6, 0x42, 1, false, false}}},
      // The walk goes on past a cut-off instruction by the length its bytes give (zeros beyond).
      {"a jump cut off",
       {0x83, 0x81, 0x10, 0x00},
       {{0, 0x83, 1, false, false}, {1, 0x81, 5, true, false}}},
      {"a memory write whose data are cut off",
       {0x90, 0, 0, 0, 0, 4, 1, 2},
       {{0, 0x90, 10, true, false}}},
      {"a memory write whose count byte is cut off",
       {0x90, 0, 0, 0, 0},
       {{0, 0x90, 6, true, true}}},
      {"a memory write of no data", {0x90, 0, 0, 0, 0, 0}, {{0, 0x90, 6, false, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes), c.steps) << c.what;
}

TEST(InstructionWalk, ReadsOperandsLittleEndianAndZeroBeyondTheEnd) {
  const std::vector<uint8_t> whole = {0x81, 0x78, 0x56, 0x34, 0x12};
  const std::vector<uint8_t> cut = {0xE0, 0xFF, 0xFF};
  EXPECT_EQ((*WalkInstructions(whole.data(), 5).begin()).Operand32(), 0x12345678);
  EXPECT_EQ((*WalkInstructions(cut.data(), 3).begin()).Operand32(), 0x0000FFFF);
  EXPECT_EQ((*WalkInstructions(cut.data(), 3).begin()).Present(), 3);
}

}  // namespace
}  // namespace zab
