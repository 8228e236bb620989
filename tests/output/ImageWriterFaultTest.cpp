// Failures of the file system in the middle of a write: the destination is left as it was, the
// user is told why, and the ImageBuffer is unchanged.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "output/ImageWriterTestSupport.h"
#include "fault/FailingFiles.h"
#include "platform/Files.h"

namespace zab {
namespace {

using namespace zab::test;

using Step = FailingFiles::Op;

// The n-th call of one operation on the destination fails (the settings file is written as usual).
FailingFiles FaultOn(const std::string& path, Step step, int nth) {
  // The n-th call of `step` fails; onlyNamed is given only the bare file name of `path`, with the
  // folder part dropped.
  FailingFiles files(step, nth);
  files.onlyNamed = std::filesystem::path(path).filename().string();
  return files;
}

// Reads the last box, so a question or notice shown before the failure (128 or 129) does not
// matter; the text is the fixed failure line, a newline, the path and the system's reason in
// parentheses.
void ExpectReason(const ScriptedUserInterface& ui, const std::string& path, const char* reason) {
  ASSERT_FALSE(ui.boxes.empty());
  const RecordedBox& box = ui.boxes.back();
  EXPECT_EQ(box.number, 141);
  EXPECT_EQ(box.icon, Icon::Warning);
  EXPECT_EQ(box.text,
            "バイナリープログラムの書き込みに失敗しました\n" + path + " (" + reason + ")");
}

TEST(ImageWriterFaults, StartupImageIsPutBackWhateverStepFails) {
  // The image is 16 bytes, so a room of 8 forces the append path with notice 129, answered Ok; 40
  // operators and a return leave 41 - 9 = 32 bytes of room, so question 128, answered Yes, takes
  // the in-place path.
  const Bytes tooSmall = Concat({{0x81}, LE32(kArea + 9), LE32(8)});  // header, room 8: append
  const Bytes fits = Concat({Bytes(40, 0xD0), {0x83}});               // scanned: in place
  const struct {
    const char* name;
    Bytes program;
    Answer answer;
    Step step;
    int nth;
    const char* reason;
  } cases[] = {
      {"append: the new area", tooSmall, Answer::Ok, Step::WriteAt, 1, "No space left on device"},
      {"append: the dispatch call", tooSmall, Answer::Ok, Step::WriteAt, 2,
       "No space left on device"},
      {"append: flushing the call", tooSmall, Answer::Ok, Step::Sync, 2, "Input/output error"},
      {"append: reading the call back", tooSmall, Answer::Ok, Step::ReadBack, 2,
       "the bytes read back differ from those written"},
      {"in place: header and image", fits, Answer::Yes, Step::WriteAt, 1,
       "No space left on device"},
      {"in place: reading back", fits, Answer::Yes, Step::ReadBack, 1,
       "the bytes read back differ from those written"},
  };
  // In the append cases the first write lays down the new area and the second patches the call's
  // operand, so nth 2 fails only after the file has already grown.
  for (const auto& c : cases) {
    WriterFixture f;
    const StartupImageBuilder image = WordImage(c.program);
    image.WriteTo(f.startup);
    f.ui.answers = {c.answer};
    FailingFiles files = FaultOn(f.startup, c.step, c.nth);
    ScopedOutputFiles scope(files);
    EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0)) << c.name;
    ExpectReason(f.ui, f.startup, c.reason);
    EXPECT_EQ(ReadBytes(f.startup), image.bytes()) << c.name;
    EXPECT_EQ(f.Image(), SmallImage()) << c.name;
  }
}

// 0x30064 lies 36 bytes past the end of the 0x30040-byte file; after the failed write the file
// must hold exactly its old bytes, not a grown copy with a zero gap.
TEST(ImageWriterFaults, ExplicitBaseBeyondTheEndIsCutBackOnFailure) {
  WriterFixture f;
  const Bytes before(0x30040, 0xEE);
  WriteBytes(f.startup, before);
  FailingFiles files = FaultOn(f.startup, Step::WriteAt, 1);
  ScopedOutputFiles scope(files);
  EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0x30064));
  ExpectReason(f.ui, f.startup, "No space left on device");
  EXPECT_EQ(ReadBytes(f.startup), before);
}

TEST(ImageWriterFaults, StandAloneFileStaysWholeAndNoTemporaryIsLeft) {
  // A failure at any of the three steps, rename included, must leave the old three bytes and show
  // a single box 141.
  for (const Step step : {Step::WriteAt, Step::ReadBack, Step::Rename}) {
    WriterFixture f;
    const std::string out = f.dir.File("prog.bin");
    WriteBytes(out, Bytes{1, 2, 3});
    FailingFiles files = FaultOn(out, step, 1);
    ScopedOutputFiles scope(files);
    EXPECT_FALSE(WriteAndShow(out, f.context, 0));
    EXPECT_EQ(ReadBytes(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{141});
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir.path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 2u);  // prog.bin and Ninshiki.csv, no temporary file
  }
}

// The open itself fails because the folder is missing, which shows 108 rather than the 141 of a
// failed write.
TEST(ImageWriterFaults, StandAloneIntoAMissingFolderShows108) {
  WriterFixture f;
  EXPECT_FALSE(WriteAndShow(f.dir.File("nowhere/prog.bin"), f.context, 0));
  EXPECT_EQ(f.ui.Numbers(), std::vector<int>{108});
}

}  // namespace
}  // namespace zab
