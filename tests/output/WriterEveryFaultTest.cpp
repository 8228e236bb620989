// Every file operation of every writing road fails once in turn, and then the disk dies for good
// at every step: after each run the destination is either the old file or the whole new one, and
// in STARTUP.BIN the dispatch call reaches a whole program.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "ImageWriterTestSupport.h"
#include "fault/FailingFiles.h"

namespace zab {
namespace {

using namespace zab::test;

struct Road {
  const char* name;
  std::string file;               // file name in the fixture's folder
  std::function<Bytes()> before;  // the destination's old bytes
  int32_t base;
  std::deque<Answer> answers;
};

const Bytes kTooSmall = Concat({{0x81}, LE32(kArea + 9), LE32(8)});  // header, room 8: append
const Bytes kFits = Concat({Bytes(40, 0xD0), {0x83}});               // 41 bytes: in place

std::vector<Road> Roads() {
  return {
      {"stand-alone",
       "prog.bin",
       [] {
         return Bytes{1, 2, 3};
       },
       0,
       {}},
      {"stand-alone relocated",
       "prog.bin",
       [] {
         return Bytes{1, 2, 3};
       },
       0x100,
       {}},
      // Explicit bases lie behind the dispatch area of 0x30000 bytes, where the writer allows them.
      {"explicit base", "STARTUP.BIN", [] { return Bytes(0x30040, 0xEE); }, 0x30028, {}},
      {"explicit base beyond the end",
       "STARTUP.BIN",
       [] { return Bytes(0x30040, 0xEE); },
       0x30064,
       {}},
      {"append", "STARTUP.BIN", [] { return WordImage(kTooSmall).bytes(); }, 0, {Answer::Ok}},
      {"in place", "STARTUP.BIN", [] { return WordImage(kFits).bytes(); }, 0, {Answer::Yes}},
      {"behind the old header",
       "STARTUP.BIN",
       [] { return WordImage(kFits).bytes(); },
       0,
       {Answer::No}},
  };
}

struct Outcome {
  bool ok;
  Bytes file;
  Bytes image;
  size_t entries;  // files in the folder afterwards, the settings file aside
  int calls;
  std::vector<std::string> log;
};

Outcome RunRoad(const Road& road, int failAt, bool sticky) {
  WriterFixture f;
  const std::string path = f.dir.File(road.file);
  WriteBytes(path, road.before());
  f.ui.answers = road.answers;
  FailingFiles files(failAt, sticky);
  bool ok;
  {
    ScopedOutputFiles scope(files);
    ok = WriteAndShow(path, f.context, road.base);
  }
  // The settings file goes through the same file operations, so a failure may leave it unwritten
  // (message 140); what must never stay is a temporary file.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.path())) {
    if (e.path().filename() != "ZabCompiler.ini") ++entries;
  }
  return {ok, ReadBytes(path), f.Image(), entries, files.calls, files.log};
}

// The program that STARTUP.BIN's word 23 reaches: its area's bytes from the call's target.
bool DispatchReachesAWholeProgram(const Bytes& file, const Bytes& old, const Bytes& oldProgram) {
  if (file.size() < static_cast<size_t>(kDispatchOperand) + 4) return false;
  const uint32_t target = static_cast<uint32_t>(file[kDispatchOperand]) |
                          file[kDispatchOperand + 1] << 8 | file[kDispatchOperand + 2] << 16 |
                          static_cast<uint32_t>(file[kDispatchOperand + 3]) << 24;
  auto holds = [&file](uint32_t at, const Bytes& bytes) {
    return at + bytes.size() <= file.size() &&
           std::equal(bytes.begin(), bytes.end(), file.begin() + at);
  };
  if (target == kArea)
    return holds(kArea, oldProgram) && holds(0, Bytes(old.begin(), old.begin() + kArea));
  // A new area: its header jumps over itself and the program follows, placed at target + 9.
  return holds(target, Concat({{0x81}, LE32(target + 9)})) &&
         holds(target + 9, SmallImageAt(target + 9));
}

TEST(WriterEveryFault, EachSingleFailureLeavesTheOldFileOrTheWholeNewOne) {
  for (const Road& road : Roads()) {
    const Outcome clean = RunRoad(road, 0, false);
    ASSERT_TRUE(clean.ok) << road.name;
    ASSERT_NE(clean.file, road.before()) << road.name;
    ASSERT_GT(clean.calls, 2) << road.name;
    for (int n = 1; n <= clean.calls; ++n) {
      const Outcome o = RunRoad(road, n, false);
      SCOPED_TRACE(std::string(road.name) + ", operation " + std::to_string(n) + " (" +
                   clean.log[n - 1] + ")");
      EXPECT_EQ(o.image, SmallImage());
      EXPECT_EQ(o.entries, clean.entries);  // no temporary file left behind
      if (o.ok) {
        EXPECT_EQ(o.file, clean.file);
      } else {
        EXPECT_EQ(o.file, road.before());
      }
    }
  }
}

TEST(WriterEveryFault, ACardPulledOutAtAnyStepLeavesTheDispatchOnAWholeProgram) {
  const Bytes oldImage = WordImage(kTooSmall).bytes();
  for (const Road& road : Roads()) {
    if (std::string(road.name) != "append") continue;
    const Outcome clean = RunRoad(road, 0, false);
    ASSERT_TRUE(clean.ok);
    for (int n = 1; n <= clean.calls; ++n) {
      const Outcome o = RunRoad(road, n, true);
      SCOPED_TRACE("operation " + std::to_string(n));
      EXPECT_FALSE(o.ok && o.file != clean.file);
      EXPECT_TRUE(DispatchReachesAWholeProgram(o.file, oldImage, kTooSmall));
      EXPECT_EQ(o.image, SmallImage());
    }
  }
}

}  // namespace
}  // namespace zab
