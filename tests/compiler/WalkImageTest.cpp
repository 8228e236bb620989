#include <gtest/gtest.h>

#include "compiler/CompileContext.h"
#include "compiler/InstructionSet.h"
#include "compiler/WalkImage.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

TEST(InstructionLength, FollowsTheOpcodeTable) {
  struct Case { uint8_t op; uint8_t count; int length; };
  const Case cases[] = {
      {0x81, 0, 5}, {0x82, 0, 5}, {0xE0, 0, 5}, {0x83, 0, 1}, {0x88, 0, 2}, {0x89, 0, 3},
      {0x8A, 0, 5}, {0x8C, 0, 5}, {0x90, 0, 6}, {0x90, 128, 134}, {0x90, 255, 261},
      {0xC4, 0, 5}, {0xC5, 0, 5}, {0xC7, 0, 5}, {0xCB, 0, 5}, {0xCF, 0, 5}, {0xD0, 0, 1},
      {0xDE, 0, 1}, {0xDF, 0, 1}, {0x84, 0, 1}, {0x00, 0, 1}, {0xFF, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstructionLength(c.op, c.count), c.length) << std::hex << int(c.op);
  }
}

struct WalkFixture : ::testing::Test {
  test::ScriptedUserInterface ui;
  CompileContext context{"/nonexistent/ZabCompiler.ini"};
  void SetUp() override {
    context.ui = &ui;
    context.AllocateAddressTable();
    context.EnsureImageBuffer();
  }
  void Load(const Bytes& image) {
    std::copy(image.begin(), image.end(), context.image.bytes.get());
    context.image.length = static_cast<int32_t>(image.size());
  }
  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
};

TEST_F(WalkFixture, EmptyImageDoesNothingInBothModes) {
  Load({});
  EXPECT_TRUE(WalkImage(WalkMode::CollectTargets, context));
  EXPECT_EQ(context.compile.addressCount, 0);
  EXPECT_TRUE(WalkImage(WalkMode::LinkCalls, context));
}

TEST_F(WalkFixture, CollectsTargetsBelowTheImageLengthIncludingNegativeOnes) {
  // wait 400 (0x89 0x90 0x01 must not be read as a memory write), a jump to 0, a jump to -1,
  // an absolute call beyond the image, a conditional jump to 3, a 0xC5 stepped over as 5 bytes.
  Load(Concat({{0x89, 0x90, 0x01}, {0x81}, LE32(0), {0x81}, LE32(0xFFFFFFFF), {0x82},
               LE32(0x10000), {0xC5, 0x81, 0, 0, 0}, {0xE0}, LE32(3), {0x83}}));
  ASSERT_TRUE(WalkImage(WalkMode::CollectTargets, context));
  ASSERT_EQ(context.compile.addressCount, 3);
  EXPECT_EQ(context.compile.addressTable[0].sourceOffset, 4);
  EXPECT_EQ(context.compile.addressTable[0].imageOffset, 0);
  EXPECT_EQ(context.compile.addressTable[1].sourceOffset, 9);
  EXPECT_EQ(context.compile.addressTable[1].imageOffset, -1);
  EXPECT_EQ(context.compile.addressTable[2].sourceOffset, 24);
  EXPECT_EQ(context.compile.addressTable[2].imageOffset, 3);
}

TEST_F(WalkFixture, CutOffLastInstructionEndsTheWalk) {
  Load(Concat({{0x90}, LE32(0x100), {0x02, 0x11, 0x22}, {0x81, 0x00, 0x00}}));
  ASSERT_TRUE(WalkImage(WalkMode::CollectTargets, context));
  EXPECT_EQ(context.compile.addressCount, 0);
  Load(Concat({{0x90}, LE32(0x100), {0x05, 0x11}, {0x81}, LE32(0)}));  // n runs past the end
  ASSERT_TRUE(WalkImage(WalkMode::CollectTargets, context));
  EXPECT_EQ(context.compile.addressCount, 0);
}

TEST_F(WalkFixture, LinkCallsReplacesOnlyCallTableIndexes) {
  context.compile.callTable.emplace();
  context.compile.callTable->push_back({"A.ZM4", 0x40});
  context.compile.callTable->push_back({"B.ZM4", 0x50});
  const Bytes before = Concat({{0x82}, LE32(1), {0x82}, LE32(3), {0x81}, LE32(1), {0x82},
                               LE32(0xFFFFFFFF), {0x83}});
  Load(before);
  ASSERT_TRUE(WalkImage(WalkMode::LinkCalls, context));
  EXPECT_EQ(Image(), Concat({{0x82}, LE32(0x50), {0x82}, LE32(3), {0x81}, LE32(1), {0x82},
                             LE32(0xFFFFFFFF), {0x83}}));
}

TEST_F(WalkFixture, MoreThan4096TargetsShowMessage114) {
  Bytes image;
  for (int i = 0; i < 4097; ++i) image = Concat({image, {0x81}, LE32(0)});
  Load(image);
  EXPECT_FALSE(WalkImage(WalkMode::CollectTargets, context));
  EXPECT_EQ(ui.Numbers(), std::vector<int>{114});
  EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
  image.resize(image.size() - 5);
  Load(image);
  ui.boxes.clear();
  EXPECT_TRUE(WalkImage(WalkMode::CollectTargets, context));
  EXPECT_EQ(context.compile.addressCount, 4096);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace zab
