/*
 * Tests the walks over a compiled image. InstructionLength gives each opcode's size, and the walk
 * uses it to step from one instruction to the next. CollectRelocations records {operand offset,
 * target} pairs for jumps, and LinkCalls rewrites call operands that index a call table. The
 * fixture gives each test a full-size buffer, which Load fills.
 */
#include <gtest/gtest.h>

#include "compiler/CompileContext.h"
#include "compiler/InstructionSet.h"
#include "compiler/WalkImage.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

TEST(InstructionLength, FollowsTheOpcodeTable) {
  struct Case {
    uint8_t op;
    uint8_t count;
    int length;
  };
  // 0x90 is 6 bytes plus its count, so a count of 128 gives 134 and 255 gives 261. 0x88 is 2 bytes
  // and 0x89 is 3. Opcodes outside the table, such as 0x84, 0x00 and 0xFF, count as one byte.
  const Case cases[] = {
      {0x81, 0, 5}, {0x82, 0, 5}, {0xE0, 0, 5}, {0x83, 0, 1},     {0x88, 0, 2},     {0x89, 0, 3},
      {0x8A, 0, 5}, {0x8C, 0, 5}, {0x90, 0, 6}, {0x90, 128, 134}, {0x90, 255, 261}, {0xC4, 0, 5},
      {0xC5, 0, 5}, {0xC7, 0, 5}, {0xCB, 0, 5}, {0xCF, 0, 5},     {0xD0, 0, 1},     {0xDE, 0, 1},
      {0xDF, 0, 1}, {0x84, 0, 1}, {0x00, 0, 1}, {0xFF, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstructionLength(c.op, c.count), c.length) << std::hex << int(c.op);
  }
}

struct WalkFixture : ::testing::Test {
  ImageStore image;
  std::vector<Relocation> relocations;
  void SetUp() override { image.bytes.reset(new uint8_t[kImageBufferSize]); }
  void Load(const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.bytes.get());
    image.length = static_cast<int32_t>(bytes.size());
  }
  Bytes Image() const { return Bytes(image.bytes.get(), image.bytes.get() + image.length); }
};

TEST_F(WalkFixture, EmptyImageDoesNothingInBothWalks) {
  Load({});
  EXPECT_TRUE(CollectRelocations(image, relocations).ok());
  EXPECT_TRUE(relocations.empty());
  LinkCalls(image, {{"A.ZM4", 0x40}});
  EXPECT_EQ(image.length, 0);
}

TEST_F(WalkFixture, CollectsTargetsBelowTheImageLengthIncludingNegativeOnes) {
  // wait 400 (0x89 0x90 0x01 must not be read as a memory write), a jump to 0, a jump to -1,
  // an absolute call beyond the image, a conditional jump to 3, a 0xC5 stepped over as 5 bytes.
  Load(Concat({{0x89, 0x90, 0x01},
               {0x81},
               LE32(0),
               {0x81},
               LE32(0xFFFFFFFF),
               {0x82},
               LE32(0x10000),
               {0xC5, 0x81, 0, 0, 0},
               {0xE0},
               LE32(3),
               {0x83}}));
  ASSERT_TRUE(CollectRelocations(image, relocations).ok());
  // The image is 29 bytes long. The jumps at 3 and 8 have their operands at 4 and 9, and -1 is
  // still recorded. The call to 0x10000 lies beyond the image and is skipped. The 0xE0 at 23 has
  // its operand at 24.
  EXPECT_EQ(relocations, (std::vector<Relocation>{{4, 0}, {9, -1}, {24, 3}}));
}

TEST_F(WalkFixture, CutOffLastInstructionEndsTheWalk) {
  Load(Concat({{0x90}, LE32(0x100), {0x02, 0x11, 0x22}, {0x81, 0x00, 0x00}}));
  // The memory write's two data bytes are complete, but the jump after it has only 3 of its 5
  // bytes, so nothing is recorded.
  ASSERT_TRUE(CollectRelocations(image, relocations).ok());
  EXPECT_TRUE(relocations.empty());
  // A count of 5 makes the write swallow the jump's bytes, so the jump is never seen.
  Load(Concat({{0x90}, LE32(0x100), {0x05, 0x11}, {0x81}, LE32(0)}));  // n runs past the end
  ASSERT_TRUE(CollectRelocations(image, relocations).ok());
  EXPECT_TRUE(relocations.empty());
}

TEST_F(WalkFixture, LinkCallsReplacesOnlyCallTableIndexes) {
  const Bytes before =
      Concat({{0x82}, LE32(1), {0x82}, LE32(3), {0x81}, LE32(1), {0x82}, LE32(0xFFFFFFFF), {0x83}});
  Load(before);
  // Call operand 1 becomes entry 1's 0x50, so indexes count from zero. Index 3 lies past the two
  // entries and stays. The jump and the -1 call also stay.
  LinkCalls(image, {{"A.ZM4", 0x40}, {"B.ZM4", 0x50}});
  EXPECT_EQ(Image(), Concat({{0x82},
                             LE32(0x50),
                             {0x82},
                             LE32(3),
                             {0x81},
                             LE32(1),
                             {0x82},
                             LE32(0xFFFFFFFF),
                             {0x83}}));
}

TEST_F(WalkFixture, MoreThan4096TargetsAreMessage114) {
  Bytes bytes;
  for (int i = 0; i < 4097; ++i) bytes = Concat({bytes, {0x81}, LE32(0)});
  Load(bytes);
  // 4097 five-byte jumps to 0 give one target more than 4096, so the walk fails with 114 as a
  // warning. Removing the last jump leaves exactly 4096, which succeeds.
  const Status status = CollectRelocations(image, relocations);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.failure().Number(), 114);
  EXPECT_EQ(status.failure().icon, Icon::Warning);
  bytes.resize(bytes.size() - 5);
  Load(bytes);
  EXPECT_TRUE(CollectRelocations(image, relocations).ok());
  EXPECT_EQ(relocations.size(), 4096u);
}

}  // namespace
}  // namespace zab
