#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "output/DispatchLookup.h"
#include "output/RecognitionPicker.h"
#include "support/ScriptedUserInterface.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;
using test::StartupImageBuilder;

constexpr int64_t kArea = 0x31000;  // where the word's program lies, behind the search window

struct LookupFixture {
  test::TempDir dir;
  test::ScriptedUserInterface ui;
  OutputContext context{dir.File("ZabCompiler.ini")};
  std::string startup = dir.File("STARTUP.BIN");
  std::string presetShown;

  LookupFixture() {
    context.ui = &ui;
    test::WriteFile(dir.File("Ninshiki.csv"), "heading\n");
    Answer(23);
  }
  // The picker answered with `word` typed into its field.
  void Answer(int word) {
    ui.picker = [this, word](RecognitionWordRequest& p) {
      p.Open();
      presetShown = p.FieldText();
      p.SetFieldText(std::to_string(word));
      return p.Accept();
    };
  }
  // The lookup's dispatch-call operand position, 0 when it found nothing (what went wrong is
  // shown, as the writer's caller shows it).
  int64_t Lookup() {
    const Status status = LookupDispatch(context, startup, slot);
    ShowIfFailed(ui, status);
    return status.ok() ? slot->callOperand : 0;
  }
  std::optional<DispatchSlot> slot;
  std::string Dispatch() const {
    return ReadProfileString(context.settings.path(), "PROGRAM", "BINARY_DISPATCH", "<absent>");
  }
};

// A start-up image with one dispatch for `number`: pattern at 0x28100, call at 0x28200 + 10.
StartupImageBuilder OneDispatch(uint32_t number, int64_t area = kArea) {
  StartupImageBuilder b(0x32000);
  b.Pattern(0x28100, number, 0x28200).Call(0x28200, static_cast<uint32_t>(area));
  b.Header(kArea, 0x400);
  return b;
}

TEST(DispatchLookup, FindsTheCallForANumberAbove255AndRemembersTheNumber) {
  LookupFixture f;
  f.Answer(300);
  OneDispatch(300).WriteTo(f.startup);
  EXPECT_EQ(f.Lookup(), 0x2820B);
  EXPECT_EQ(f.presetShown, "23");
  EXPECT_EQ(f.slot, (DispatchSlot{300, 0x2820B, kArea, 0x400, true}));
  EXPECT_EQ(f.Dispatch(), "300");
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(DispatchLookup, PresetComesFromTheSettings) {
  LookupFixture f;
  test::WriteFile(f.context.settings.path(), "[PROGRAM]\nBINARY_DISPATCH=45\n");
  f.Answer(300);
  OneDispatch(300).WriteTo(f.startup);
  EXPECT_EQ(f.Lookup(), 0x2820B);
  EXPECT_EQ(f.presetShown, "45");
}

TEST(DispatchLookup, NoMatchShows106AndKeepsTheSetting) {
  const struct {
    const char* name;
    StartupImageBuilder image;
  } cases[] = {
      {"other number", OneDispatch(301)},
      // 300 with a non-zero third byte of the constant
      {"wide constant", StartupImageBuilder(0x32000)
                            .Put(0x28100 - 7, {0x2C, 0x01, 0x01, 0x00, 0xD1, 0xD9, 0xE0})
                            .Put32(0x28100, 0x28200)
                            .Call(0x28200, kArea)},
      // the pattern before the search region
      {"below the region",
       StartupImageBuilder(0x32000).Pattern(0x27FFF, 300, 0x28200).Call(0x28200, kArea)},
      {"no call", StartupImageBuilder(0x32000).Pattern(0x28100, 300, 0x28200)},
      // chain positions whose bytes lie outside the window
      {"chain at window end",
       StartupImageBuilder(0x32000).Pattern(0x28100, 300, 0x2FFF8).Put(0x30002, {0x82})},
      {"chain beyond window",
       StartupImageBuilder(0x32000).Pattern(0x28100, 300, 0x31000).Call(0x31000, kArea)},
      {"negative chain", StartupImageBuilder(0x32000).Pattern(0x28100, 300, 0xFFFFFFF0u)},
  };
  for (const auto& c : cases) {
    LookupFixture f;
    f.Answer(300);
    c.image.WriteTo(f.startup);
    EXPECT_EQ(f.Lookup(), 0) << c.name;
    ASSERT_EQ(f.ui.Numbers(), std::vector<int>{106}) << c.name;
    EXPECT_EQ(f.ui.boxes[0].icon, Icon::Error);
    EXPECT_EQ(f.Dispatch(), "<absent>") << c.name;
  }
}

TEST(DispatchLookup, TheLowestPatternWhoseChainEndsInACallWins) {
  LookupFixture f;
  f.Answer(5);
  StartupImageBuilder b(0x32000);
  b.Pattern(0x28100, 5, 0x28300);                       // no call at its chain: skipped
  b.Pattern(0x28180, 5, 0x28400).Call(0x28400, kArea);  // the first that counts
  b.Pattern(0x28200, 5, 0x28500).Call(0x28500, 0x31800);
  b.Header(kArea, 0x40);
  b.WriteTo(f.startup);
  EXPECT_EQ(f.Lookup(), 0x2840B);
  EXPECT_EQ(f.slot->area, kArea);
}

TEST(DispatchLookup, ChainsThroughTheStoredNumberAndJumps) {
  constexpr int64_t T = 0x28200;
  constexpr int64_t J = 0x29000;
  const struct {
    const char* name;
    StartupImageBuilder image;
    int32_t expected;
  } cases[] = {
      // store, then a jump: the call is looked for 10 bytes after the jump's target; the call
      // that stands at T + 21 is not looked at
      {"store then jump",
       StartupImageBuilder(0x32000).Store(T, 0xCD).Jump(T + 11, J).Call(J, kArea).Put(T + 21,
                                                                                      {0x82}),
       static_cast<int32_t>(J + 11)},
      {"store without jump", StartupImageBuilder(0x32000).Store(T, 0xCC).Call(T + 11, kArea),
       static_cast<int32_t>(T + 22)},
      {"jump behind the position", StartupImageBuilder(0x32000).Jump(T + 11, J).Call(J, kArea),
       static_cast<int32_t>(J + 11)},
      {"store, jump and jump again",
       StartupImageBuilder(0x32000)
           .Store(T, 0xCC)
           .Jump(T + 11, J)
           .Jump(J + 11, J + 0x100)
           .Call(J + 0x100, kArea),
       static_cast<int32_t>(J + 0x10B)},
      // a store of four bytes is no part of the chain
      {"wide store", StartupImageBuilder(0x32000).Store(T, 0xCE).Call(T + 11, kArea), 0},
  };
  for (const auto& c : cases) {
    LookupFixture f;
    f.Answer(7);
    StartupImageBuilder image = c.image;
    image.Pattern(0x28100, 7, T).Header(kArea, 0x80).WriteTo(f.startup);
    EXPECT_EQ(f.Lookup(), c.expected) << c.name;
    if (c.expected != 0) {
      EXPECT_EQ(f.slot->area, kArea) << c.name;
    }
  }
}

TEST(DispatchLookup, MeasuresAProgramWithoutHeaderByItsInstructions) {
  const Bytes nops(14, 0xD0);
  const struct {
    const char* name;
    Bytes program;
    int32_t room;
  } cases[] = {
      // the return whose next position equals the farthest target does not end it; the next does
      {"f equal to M",
       Concat({{0xE0}, LE32(kArea + 20), nops, {0x83, 0x83, 0x81}, LE32(kArea + 0x1000)}), 12},
      {"ends at a jump back",
       Concat({{0xE0}, LE32(kArea + 10), Bytes(5, 0xD0), {0x81}, LE32(kArea), {0x83}}), 6},
      // a memory write's data is stepped over whole
      {"memory write",
       Concat({{0xE0}, LE32(kArea + 8), {0x90}, LE32(0), {0x02, 0x83, 0xD0, 0x83, 0xD0}}), 5},
      // no jump forward: the program ends at its first return, not in the programs behind it
      {"no forward jump",
       Concat({Bytes(12, 0xD0), {0x83}, {0xE0}, LE32(kArea), {0x83}, Bytes(20, 0xD0)}), 4},
      // nothing behind the first return belongs to the program while no jump has reached forward
      {"return before a forward jump",
       Concat({Bytes(12, 0xD0), {0x83}, {0xE0}, LE32(kArea + 0x500), {0x83}}), 4},
      // the end is an opcode the walk steps on: the 0x81 of a load from 0xA81 ends nothing
      {"operand byte 0x81",
       Concat({Bytes(3, 0xD0),
               {0xC8},
               LE32(0xA81),
               {0xD0, 0x83},
               {0xE0},
               LE32(kArea + 0x500),
               {0x83}}),
       1},
      // a forward jump counts its reach before it could end the program
      {"forward jump first",
       Concat({{0x81}, LE32(kArea + 12), Bytes(7, 0xD0), {0x83}, {0xD0, 0xD0, 0x83}}), 4},
      // a program at the file's end: operand bytes past the data read as zero
      {"cut at the end", Bytes{0xD0, 0xD0, 0xE0, 0x10}, -5},
  };
  for (const auto& c : cases) {
    LookupFixture f;
    StartupImageBuilder image(kArea);  // the file ends where the program's bytes end
    image.Pattern(0x28100, 23, 0x28200).Call(0x28200, kArea).Put(kArea, c.program);
    image.WriteTo(f.startup);
    EXPECT_EQ(f.Lookup(), 0x2820B) << c.name;
    EXPECT_FALSE(f.slot->hasHeader) << c.name;
    EXPECT_EQ(f.slot->room, c.room) << c.name;
  }
}

TEST(DispatchLookup, ShortFileAndAreaBeyondItsEnd) {
  LookupFixture f;
  // The file ends inside the search region; the window's missing bytes read as zero.
  StartupImageBuilder b(0x28200);
  b.Pattern(0x28100, 23, 0x28150).Call(0x28150, 0x50000);
  b.WriteTo(f.startup);
  EXPECT_EQ(f.Lookup(), 0x2815B);
  EXPECT_EQ(f.slot->area, 0x50000);
  EXPECT_FALSE(f.slot->hasHeader);
  EXPECT_EQ(f.slot->room, -9);
}

TEST(DispatchLookup, MissingFileAndCancelledPicker) {
  LookupFixture f;
  EXPECT_EQ(f.Lookup(), 0);
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{104});
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Error);
  EXPECT_EQ(f.ui.pickerCalls, 0);

  LookupFixture g;
  OneDispatch(23).WriteTo(g.startup);
  g.ui.picker = [](RecognitionWordRequest& p) {
    p.Open();
    return false;
  };
  EXPECT_EQ(g.Lookup(), 0);
  EXPECT_TRUE(g.ui.boxes.empty());
  EXPECT_EQ(g.Dispatch(), "<absent>");
}

}  // namespace
}  // namespace zab
