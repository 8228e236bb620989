// Taking a word's program out of STARTUP.BIN, and putting it back with the writer.
#include <gtest/gtest.h>

#include "output/ImageWriterTestSupport.h"
#include "output/ProgramExtract.h"

namespace zab {
namespace {

using namespace zab::test;
using Kind = TargetBeforeProgram::Kind;

constexpr uint32_t P = kArea + 9;  // where a program behind an area header starts

std::optional<ExtractedProgram> Extract(const Bytes& image, int32_t word,
                                        Status* failure = nullptr) {
  const auto slot = FindDispatchSlot(image, word);
  if (!slot) return std::nullopt;
  Extraction extraction = ExtractProgram(image, *slot);
  if (failure) *failure = extraction.status;
  if (!extraction.status.ok()) return std::nullopt;
  return std::move(extraction.program);
}

// What the writer puts back: the program written for word 23, the questions answered.
Bytes WriteBack(const Bytes& startup, const Bytes& program, std::vector<Answer> answers,
                std::vector<int>* asked = nullptr) {
  WriterFixture f;
  WriteBytes(f.startup, startup);
  f.SetImage(program);
  f.ui.answers.assign(answers.begin(), answers.end());
  EXPECT_TRUE(WriteAndShow(f.startup, f.context, 0));
  if (asked) *asked = f.ui.Numbers();
  return ReadBytes(f.startup);
}

TEST(ProgramExtract, AnAreaWithAHeaderComesOutRelocatedAndGoesBackByteForByte) {
  // Behind a header offering 40 bytes: a conditional jump into the program, a call of a fixed
  // position before it, a return, a jump far past it, a call of "no target", a memory write whose
  // data are zeros, and a jump to the program's own start whose operand ends in a zero byte; then
  // the writer's zero padding up to the room's end.
  const Bytes stored = Concat({{0xE0},
                               LE32(P + 11),
                               {0x82},
                               LE32(0x1000),
                               {0x83},
                               {0x81},
                               LE32(0x500000),
                               {0x82},
                               LE32(0xFFFFFFFFu),
                               {0x90},
                               LE32(0x1234),
                               {0x02, 0x00, 0x00},
                               {0xE0},
                               LE32(P),
                               Bytes(6, 0x00)});
  ASSERT_EQ(stored.size(), 40u);
  StartupImageBuilder image = WordImage(Concat({{0x81}, LE32(P), LE32(40), stored}));
  const auto program = Extract(image.bytes(), 23);
  ASSERT_TRUE(program);
  EXPECT_EQ(program->start, P);
  EXPECT_EQ(program->bytes, Concat({{0xE0},
                                    LE32(11),
                                    {0x82},
                                    LE32(0x1000),
                                    {0x83},
                                    {0x81},
                                    LE32(0x500000),
                                    {0x82},
                                    LE32(0xFFFFFFFFu),
                                    {0x90},
                                    LE32(0x1234),
                                    {0x02, 0x00, 0x00},
                                    {0xE0},
                                    LE32(0)}));
  ASSERT_EQ(program->before.size(), 1u);
  EXPECT_EQ(program->before[0].offset, 5);
  EXPECT_EQ(program->before[0].stored, 0x1000);
  EXPECT_EQ(program->before[0].kind, Kind::Fixed);

  std::vector<int> asked;
  EXPECT_EQ(WriteBack(image.bytes(), program->bytes, {}, &asked), image.bytes());
  EXPECT_TRUE(asked.empty());
}

TEST(ProgramExtract, AProgramWithoutHeaderComesBackTheSameAfterAWriteAndASecondExtract) {
  constexpr uint32_t R = kArea;
  const struct {
    const char* name;
    Bytes area;  // the robot's own program at R, up to the file's end
    std::vector<Answer> answers;
    std::vector<int> asked;
    Bytes expected;  // the program as extracted
  } cases[] = {
      // Ends at its return (the conditional jump reaches 10): 11 bytes, 2 of room: appended.
      {"appended",
       Concat({{0xE0}, LE32(R + 10), Bytes(5, 0xD0), {0x83}, Bytes(4, 0xEE)}),
       {Answer::Ok},
       {129},
       Concat({{0xE0}, LE32(10), Bytes(5, 0xD0), {0x83}})},
      // No end before the file's: the zeros behind it are padding, so it fits its own area.
      {"in place",
       Concat({{0xE0}, LE32(R + 0x100), {0x81}, LE32(R + 10), {0x83}, Bytes(20, 0)}),
       {Answer::Yes},
       {128},
       Concat({{0xE0}, LE32(R + 0x100), {0x81}, LE32(10), {0x83}})},
      {"appended after No",
       Concat({{0xE0}, LE32(R + 0x100), {0x81}, LE32(R + 10), {0x83}, Bytes(20, 0)}),
       {Answer::No},
       {128},
       Concat({{0xE0}, LE32(R + 0x100), {0x81}, LE32(10), {0x83}})},
  };
  for (const auto& c : cases) {
    StartupImageBuilder image(0);
    image.Put(0, Bytes(kArea, 0xEE)).Put(0x28100 - 8, Bytes(0x200, 0));
    image.Pattern(0x28100, 23, 0x28200).Call(0x28200, R).Put(R, c.area);
    const auto first = Extract(image.bytes(), 23);
    ASSERT_TRUE(first) << c.name;
    EXPECT_EQ(first->start, R) << c.name;
    EXPECT_EQ(first->bytes, c.expected) << c.name;
    EXPECT_TRUE(first->before.empty()) << c.name;

    std::vector<int> asked;
    const Bytes written = WriteBack(image.bytes(), first->bytes, c.answers, &asked);
    EXPECT_EQ(asked, c.asked) << c.name;
    const auto second = Extract(written, 23);
    ASSERT_TRUE(second) << c.name;
    EXPECT_EQ(second->bytes, first->bytes) << c.name;
    EXPECT_NE(second->start, first->start) << c.name;
  }
}

TEST(ProgramExtract, TargetsBeforeAProgramNearTheFileStartAreNamed) {
  // An area at 0x10 whose program (at 0x19, 26 bytes) is longer than the positions it jumps back
  // to, so the writer would move those targets with it.
  constexpr uint32_t Q = 0x19;
  StartupImageBuilder image(0x30000);
  image.Pattern(0x28100, 23, 0x28200).Call(0x28200, 0x10).Header(0x10, 26);
  image.Put(Q, Concat({{0x81},
                       LE32(0x05),
                       {0x81},
                       LE32(Q - 1),
                       {0x82},
                       LE32(Q + 10),
                       Bytes(10, 0xD0),
                       {0x83}}));
  const auto program = Extract(image.bytes(), 23);
  ASSERT_TRUE(program);
  // 5 moved by the base comes back as 5; Q - 1 could only be written as -1, "no target".
  EXPECT_EQ(program->bytes, Concat({{0x81},
                                    LE32(0x05 - Q),
                                    {0x81},
                                    LE32(0xFFFFFFFFu),
                                    {0x82},
                                    LE32(10),
                                    Bytes(10, 0xD0),
                                    {0x83}}));
  ASSERT_EQ(program->before.size(), 2u);
  EXPECT_EQ(program->before[0].offset, 0);
  EXPECT_EQ(program->before[0].kind, Kind::Moves);
  EXPECT_EQ(program->before[1].offset, 5);
  EXPECT_EQ(program->before[1].stored, static_cast<int32_t>(Q - 1));
  EXPECT_EQ(program->before[1].kind, Kind::Lost);
  const std::vector<Diagnostic> warnings = TargetWarnings(*program);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].Text(),
            "0x0 OP_JUMPのジャンプ先0x5はプログラムの前を指しています。"
            "プログラムを別の位置に書き込むとジャンプ先が変わります。");
  EXPECT_EQ(warnings[1].Text(),
            "0x5 OP_JUMPのジャンプ先0x18はプログラムの前を指しています。"
            "書き戻すとジャンプ先なし(-1)になります。");
}

TEST(ProgramExtract, OnlyZerosWhereAnInstructionWouldStartAreDropped) {
  const struct {
    const char* name;
    Bytes area;  // behind a header
    uint32_t room;
    Bytes expected;  // nothing: no program
  } cases[] = {
      {"zero operand kept", Concat({{0xC4}, LE32(0), Bytes(7, 0)}), 12, Concat({{0xC4}, LE32(0)})},
      {"memory write data kept", Concat({{0x90}, LE32(0), {0x03, 0, 0, 0}, Bytes(3, 0)}), 12,
       Concat({{0x90}, LE32(0), {0x03, 0, 0, 0}})},
      {"cut-off instruction kept", Bytes{0xD0, 0xC4, 0x01, 0x00}, 4, Bytes{0xD0, 0xC4, 0x01, 0x00}},
      {"only zeros", Bytes(8, 0), 8, {}},
      {"room beyond the file", Bytes{0x83}, 0x1000, Bytes{0x83}},
      {"no room", Bytes{0x83}, 0, {}},
  };
  for (const auto& c : cases) {
    StartupImageBuilder image(0);
    image.Put(0, Bytes(kArea, 0xEE)).Put(0x28100 - 8, Bytes(0x200, 0));
    image.Pattern(0x28100, 23, 0x28200).Call(0x28200, kArea).Header(kArea, c.room).Put(P, c.area);
    Status failure;
    const auto program = Extract(image.bytes(), 23, &failure);
    if (c.expected.empty()) {
      EXPECT_FALSE(program) << c.name;
      ASSERT_EQ(failure.failures().size(), 1u) << c.name;
      EXPECT_EQ(failure.failure().Text(), "認識番号23のプログラム領域にプログラムがありません。")
          << c.name;
      EXPECT_EQ(failure.failure().icon, Icon::Error) << c.name;
    } else {
      ASSERT_TRUE(program) << c.name;
      EXPECT_EQ(program->bytes, c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace zab
