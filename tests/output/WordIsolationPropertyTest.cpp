// Over a few hundred generated start-up images (several words, programs back to back, shared
// areas, headers from earlier versions that promise more room than there is, areas inside the
// dispatch window): writing a program for any one word never changes a byte of another word's
// program, its area through the room it had before the write, nor that word's dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "output/ImageWriterTestSupport.h"
#include "platform/Files.h"

namespace zab {
namespace {

using namespace zab::test;

// Says yes to every question and picks the word it was told.
class YesToAll : public UserInterface {
 public:
  int word = 0;
  std::vector<int> numbers;
  Answer ShowMessage(int number, const std::string&, Buttons buttons, Icon,
                     const MessageExtras&) override {
    numbers.push_back(number);
    return buttons == Buttons::YesNoCancel || buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  bool PickRecognitionWord(RecognitionWordRequest& picker) override {
    picker.Open();
    picker.SetFieldText(std::to_string(word));
    return picker.Accept();
  }
};

// The longest program that goes into the slot's area in place; -1 when none does.
int64_t Usable(const DispatchSlot& slot) {
  return slot.roomInPlace ? std::max<int64_t>(slot.room, -1) : -1;
}

// Real files without the flush to the disk after every step: these images are thrown away, and
// a thousand flushes would make the run slow.
class Unflushed : public OutputFiles {
 public:
  SystemStatus Sync(int) override { return {}; }
};

struct Generated {
  Bytes image;
  std::vector<int> numbers;
};

// A program of the robot's own: operators and a return; sometimes it begins with a conditional
// jump forward into itself, sometimes with one far past itself.
Bytes RobotProgram(std::mt19937& random, uint32_t at) {
  const int ops = std::uniform_int_distribution<int>(0, 30)(random);
  Bytes program;
  switch (random() % 3) {
    case 0: break;
    case 1: program = Concat({{0xE0}, LE32(at + 5 + static_cast<uint32_t>(ops) / 2)}); break;
    case 2: program = Concat({{0x81}, LE32(at + 0x400)}); break;
  }
  return Concat({program, Bytes(static_cast<size_t>(ops), 0xD0), {0x83}});
}

Generated Generate(std::mt19937& random) {
  Generated g;
  const int words = std::uniform_int_distribution<int>(2, 6)(random);
  // Areas behind the window, or (a short image) inside it behind the dispatch code.
  const bool shortImage = random() % 4 == 0;
  uint32_t next = shortImage ? 0x29000 : 0x30800;
  StartupImageBuilder b(shortImage ? 0x29000 : 0x30800);
  std::vector<uint32_t> areas;
  for (int i = 0; i < words; ++i) {
    int number = 0;
    do {
      number = std::uniform_int_distribution<int>(1, 472)(random);
    } while (std::find(g.numbers.begin(), g.numbers.end(), number) != g.numbers.end());
    g.numbers.push_back(number);
    const int64_t p = 0x28100 + i * 0x100;
    uint32_t area = next;
    if (!areas.empty() && random() % 4 == 0) {
      area = areas[random() % areas.size()];  // shared with an earlier word
    } else {
      if (random() % 2) {
        // A header as an earlier version wrote it: its room may reach far past the program.
        const uint32_t written = std::uniform_int_distribution<uint32_t>(1, 40)(random);
        const uint32_t room = random() % 2 ? written : written + (random() % 0x200);
        b.Header(area, room).Put(area + 9, Concat({Bytes(written - 1, 0xD0), {0x83}}));
        next = area + 9 + written;
      } else {
        const Bytes program = RobotProgram(random, area);
        b.Put(area, program);
        next = area + static_cast<uint32_t>(program.size());
      }
      next += random() % 3 == 0 ? 0 : random() % 16;  // back to back, or a small gap
      areas.push_back(area);
    }
    b.Pattern(p, static_cast<uint32_t>(number), static_cast<uint32_t>(p + 0x80))
        .Call(p + 0x80, area);
  }
  g.image = b.bytes();
  g.image.resize(std::max<size_t>(g.image.size(), next + random() % 8), 0);
  return g;
}

TEST(WordIsolationProperty, WritingOneWordNeverChangesAnotherWordsProgram) {
  std::mt19937 random(20261213);
  Unflushed files;
  ScopedOutputFiles unflushed(files);
  TempDir dir;
  WriteFile(dir.File("Ninshiki.csv"), "heading\n");
  const std::string startup = dir.File("STARTUP.BIN");
  int written = 0;
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    const Generated g = Generate(random);
    const std::vector<DispatchSlot> before = FindAllDispatchSlots(g.image);
    ASSERT_EQ(before.size(), g.numbers.size()) << "round " << round;
    for (const int word : g.numbers) {
      WriteBytes(startup, g.image);
      YesToAll ui;
      ui.word = word;
      OutputContext context(dir.File("ZabCompiler.ini"));
      context.ui = &ui;
      context.EnsureImageBuffer();
      const int length = std::uniform_int_distribution<int>(0, 48)(random);
      const Bytes program = Concat({Bytes(static_cast<size_t>(length), 0xD0), {0x83}});
      std::copy(program.begin(), program.end(), context.image.bytes.get());
      context.image.length = static_cast<int32_t>(program.size());
      const Status status = WriteImage(startup, context, 0);
      const Bytes after = ReadBytes(startup);
      if (!status.ok()) {
        ASSERT_FALSE(status.cancelled()) << "round " << round;
        ASSERT_EQ(status.failure().id, MessageId::OtherDispatchChanged) << "round " << round;
        EXPECT_EQ(after, g.image) << "round " << round;
        ++refused;
        continue;
      }
      ++written;
      const std::vector<DispatchSlot> now = FindAllDispatchSlots(after);
      for (const DispatchSlot& other : before) {
        if (other.number == word) continue;
        int64_t end = other.area + kAreaHeaderSize + std::max(other.room, 0);
        if (!other.roomInPlace && other.sharedWith.empty()) {
          // No room: what stands there runs up to the next area at most.
          for (const DispatchSlot& s : before) {
            if (s.area > other.area) end = std::min<int64_t>(end, s.area);
          }
        }
        end = std::min<int64_t>(end, static_cast<int64_t>(g.image.size()));
        for (int64_t i = std::max<int64_t>(other.area, 0); i < end; ++i) {
          ASSERT_EQ(after[static_cast<size_t>(i)], g.image[static_cast<size_t>(i)])
              << "round " << round << ": writing word " << word << " changed word " << other.number
              << "'s program at 0x" << std::hex << i;
        }
        const auto same = std::find_if(now.begin(), now.end(), [&](const DispatchSlot& s) {
          return s.number == other.number;
        });
        ASSERT_NE(same, now.end()) << "round " << round;
        EXPECT_EQ(same->callOperand, other.callOperand) << "round " << round;
        EXPECT_EQ(same->area, other.area) << "round " << round;
        // A room stays as it was or grows (where the chosen word's old area bounded it and that
        // word's program went elsewhere). Only a header that promises room behind the file's end
        // loses that part to a program appended there.
        const int64_t withinFile = std::max<int64_t>(
            static_cast<int64_t>(g.image.size()) - other.area - kAreaHeaderSize, -1);
        EXPECT_GE(Usable(*same), std::min(Usable(other), withinFile))
            << "round " << round << ": word " << word << ", other word " << other.number;
      }
    }
  }
  EXPECT_GT(written, 600);
  RecordProperty("refused", refused);
}

}  // namespace
}  // namespace zab
