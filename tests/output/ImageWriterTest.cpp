/*
 * Checks WriteImage on disk through WriteAndShow. A stand-alone file receives the compiled image
 * relocated by an explicit base or, when the base is 0, by START_ADDRESS. A file named STARTUP.BIN
 * in any letter case gets the image in word 23's program area, either in place or appended after
 * the file's end, depending on the measured room and the answers to questions 128 and 129. Each
 * case builds its own WriterFixture, so the folder, settings file and scripted answers start
 * fresh. Patched builds expected bytes over an earlier file, and EntriesIn counts a folder's
 * entries to prove no temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProfileFile.h"
#include "output/ImageWriterTestSupport.h"

namespace zab {
namespace {

using namespace zab::test;

// Expected bytes: `before` with pieces laid over it (the file grows where a piece goes beyond).
Bytes Patched(Bytes before, std::initializer_list<std::pair<int64_t, Bytes>> pieces) {
  // A piece past the end first grows the buffer with zeros: 4 bytes with a 2-byte piece at 6
  // become 8 bytes, of which bytes 4 and 5 are zero.
  for (const auto& [pos, bytes] : pieces) {
    if (before.size() < pos + bytes.size()) before.resize(pos + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), before.begin() + pos);
  }
  return before;
}

// Counts only the folder's top-level entries, without recursion.
size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// START_ADDRESS=32768 is 0x8000 and applies only when the base is 0; the value -5 leaves the image
// unmoved; a name that merely starts with STARTUP.BIN is written as a stand-alone file.
TEST(ImageWriter, StandAloneFilesHoldTheImageMovedByTheBase) {
  const struct {
    const char* name;
    const char* startAddress;  // nullptr: no key
    int32_t base;
    Bytes expected;
  } cases[] = {
      {"prog.bin", nullptr, 0, SmallImage()},
      {"prog.bin", "32768", 0, SmallImageAt(0x8000)},
      {"prog.bin", "32768", 0x100, SmallImageAt(0x100)},  // an explicit base wins
      {"prog.bin", "-5", 0, SmallImage()},
      {"TEMP.BIN", nullptr, 0x420000, SmallImageAt(0x420000)},
      {"STARTUP.BIN.bak", "16", 0, SmallImageAt(16)},  // only a name equal to STARTUP.BIN patches
  };
  for (const auto& c : cases) {
    WriterFixture f;
    // With no key the settings file is not written at all.
    if (c.startAddress) {
      WriteFile(f.context.settings.path(),
                std::string("[PROGRAM]\nSTART_ADDRESS=") + c.startAddress + "\n");
    }
    const std::string out = f.dir.File(c.name);
    WriteBytes(out, Bytes(40, 0x55));  // an older, longer file is replaced whole
    const size_t entries = EntriesIn(f.dir.path());
    ASSERT_TRUE(WriteAndShow(out, f.context, c.base)) << c.name;
    EXPECT_EQ(ReadBytes(out), c.expected) << c.name << " " << c.base;
    EXPECT_EQ(f.Image(), SmallImage()) << c.name;
    EXPECT_EQ(EntriesIn(f.dir.path()), entries) << "no temporary file is left";
    // A stand-alone write asks nothing: no box and no call of the picker.
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_EQ(f.ui.pickerCalls, 0);
  }
}

// A lower-case startup.bin in a subfolder is still taken as the start-up image, yet an explicit
// base writes the image straight at that position without asking for a word.
TEST(ImageWriter, ExplicitBaseIntoStartupImageInAnyLetterCase) {
  WriterFixture f;
  WriteFile(f.context.settings.path(), "[PROGRAM]\nSTART_ADDRESS=32768\n");
  std::filesystem::create_directory(f.dir.File("card"));
  const std::string path = f.dir.File("card/startup.bin");
  // Behind the dispatch area of 0x30000 bytes, which no explicit base may reach.
  const Bytes before(0x30040, 0xEE);
  WriteBytes(path, before);
  // 0x30064 - 0x30040 = 0x24, the 36 zero bytes between the old end and the image.
  ASSERT_TRUE(WriteAndShow(path, f.context, 0x30064));
  // The file grows to 0x30064 + 16; the gap reads as zero.
  EXPECT_EQ(ReadBytes(path), Concat({before, Bytes(36, 0x00), SmallImageAt(0x30064)}));
  EXPECT_EQ(f.Image(), SmallImage());
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(f.ui.pickerCalls, 0);

  // Inside the file: only the image's bytes change.
  ASSERT_TRUE(WriteAndShow(path, f.context, 0x30008));
  EXPECT_EQ(ReadBytes(path), Patched(Concat({before, Bytes(36, 0x00), SmallImageAt(0x30064)}),
                                     {{0x30008, SmallImageAt(0x30008)}}));
}

// Without the start-up image the explicit base has nothing to patch; the writer shows warning 108
// and does not create the file.
TEST(ImageWriter, MissingStartupImageShows108) {
  WriterFixture f;
  EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0x420000));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{108});
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Warning);
  EXPECT_FALSE(Exists(f.startup));
}

// The header at kArea offers 8 bytes, fewer than the image's 16, so only notice 129 is shown and
// Ok lets the writer append.
TEST(ImageWriter, AppendsWhenTheProgramDoesNotFit) {
  WriterFixture f;
  const StartupImageBuilder image = WordImage(Concat({{0x81}, LE32(kArea + 9), LE32(8)}));
  image.WriteTo(f.startup);
  f.ui.answers = {Answer::Ok};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{129});
  EXPECT_EQ(f.ui.boxes[0].text,
            "プログラム[16バイト]は元のプログラム領域[8バイト]"
            "に納まらないので最後に追加して書き込まれます。");
  EXPECT_EQ(f.ui.boxes[0].buttons, Buttons::OkCancel);
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Information);
  // L = 0x32000: the call now calls L; the header jumps to L + 9 and offers 16 + 256 bytes.
  const Bytes expected =
      Patched(image.bytes(), {{kDispatchOperand, LE32(0x32000)},
                              {0x32000, Concat({{0x81}, LE32(0x32009), LE32(272)})},
                              {0x32009, SmallImageAt(0x32009)},
                              {0x32019, Bytes(256, 0x00)}});
  // The length is the old 0x32000 plus a 9-byte header, the 16-byte image and 256 zero bytes: 9 +
  // 16 + 256 = 281 = 16 + 265.
  ASSERT_EQ(expected.size(), 0x32000u + 16 + 265);
  EXPECT_EQ(ReadBytes(f.startup), expected);
  EXPECT_EQ(f.Image(), SmallImage());
  // The word the picker accepted is saved as BINARY_DISPATCH.
  EXPECT_EQ(ReadProfileString(f.context.settings.path(), "PROGRAM", "BINARY_DISPATCH", ""), "23");

  // The same word now finds the appended area: a program that fits goes in place unasked.
  f.ui.boxes.clear();
  // The report shows the dispatch slot now pointing at the appended area with its room of 272.
  WriteReport report;
  WriteRequest request;
  request.report = &report;
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0, request));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(ReadBytes(f.startup), expected);  // the same image at the same place
  EXPECT_EQ(report.slot, (DispatchSlot{23, kDispatchOperand, 0x32000, 272, true}));
  EXPECT_EQ(report.kind, WriteKind::StartupInPlace);
}

// The 9-byte header takes kArea to kArea + 8, so a program ending at 31 leaves 31 - 9 = 22 bytes
// of room.
TEST(ImageWriter, FirstReplacementInPlaceWritesTheHeaderAndLeavesTheRest) {
  WriterFixture f;
  // 30 operators and a return, no jump beyond the start: the program ends at 31, a room of 22
  // behind the header, and the conditional jump behind it is left as it was.
  const Bytes program = Concat({Bytes(30, 0xD0), {0x83}, {0xE0}, LE32(kArea)});
  const StartupImageBuilder image = WordImage(program);
  image.WriteTo(f.startup);
  f.ui.answers = {Answer::Yes};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{128});
  EXPECT_EQ(f.ui.boxes[0].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Information);
  EXPECT_EQ(ReadBytes(f.startup),
            Patched(image.bytes(), {{kArea, Concat({{0x81}, LE32(kArea + 9), LE32(22)})},
                                    {kArea + 9, SmallImageAt(kArea + 9)}}));
  EXPECT_EQ(f.Image(), SmallImage());

  // Later writes find the header and go in place without a question.
  f.ui.boxes.clear();
  // A 6-byte image written in place changes only those 6 bytes: the rest of the old 16-byte image,
  // from kArea + 15 on, is left, and the call's operand 0 is moved by the base to kArea + 9.
  f.SetImage({0x82, 0x00, 0x00, 0x00, 0x00, 0x83});
  const Bytes afterFirst = ReadBytes(f.startup);
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(ReadBytes(f.startup),
            Patched(afterFirst, {{kArea + 9, Concat({{0x82}, LE32(kArea + 9), {0x83}})}}));
}

// 24 operators end at 25, giving 25 - 9 = 16 bytes, an exact fit that takes question 128; 23 end
// at 24, giving 15, so notice 129 appends and the file grows by 281 bytes.
TEST(ImageWriter, ExactFitGoesInPlaceOneByteMoreIsAppended) {
  // 24 operators and a return end at 25: a room of 16, exactly the image's length.
  for (const int ops : {24, 23}) {
    WriterFixture f;
    const StartupImageBuilder image = WordImage(Concat({Bytes(ops, 0xD0), {0x83}}));
    image.WriteTo(f.startup);
    f.ui.answers = {ops == 24 ? Answer::Yes : Answer::Ok};
    ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{ops == 24 ? 128 : 129});
    EXPECT_EQ(ReadBytes(f.startup).size(), ops == 24 ? 0x32000u : 0x32000u + 16 + 265);
  }
}

// Answering No to 128 takes the same append path as an area that is too small, down to the
// 272-byte room at 0x32000.
TEST(ImageWriter, AnsweringNoAppendsEvenThoughItFits) {
  WriterFixture f;
  const StartupImageBuilder image = WordImage(Concat({Bytes(40, 0xD0), {0x83}}));
  image.WriteTo(f.startup);
  f.ui.answers = {Answer::No};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  EXPECT_EQ(f.ui.Numbers(), std::vector<int>{128});
  EXPECT_EQ(ReadBytes(f.startup),
            Patched(image.bytes(), {{kDispatchOperand, LE32(0x32000)},
                                    {0x32000, Concat({{0x81}, LE32(0x32009), LE32(272)})},
                                    {0x32009, SmallImageAt(0x32009)},
                                    {0x32019, Bytes(256, 0x00)}}));
}

// Cancel on either box, 128 or 129, stops before any byte of the start-up image or the image
// buffer changes.
TEST(ImageWriter, CancelLeavesTheStartupImageUnchanged) {
  const struct {
    const char* name;
    Bytes program;
    int box;
  } cases[] = {{"overwrite question", Concat({Bytes(40, 0xD0), {0x83}}), 128},
               {"append notice", Concat({Bytes(4, 0xD0), {0x83}}), 129}};
  for (const auto& c : cases) {
    WriterFixture f;
    const StartupImageBuilder image = WordImage(c.program);
    image.WriteTo(f.startup);
    f.ui.answers = {Answer::Cancel};
    EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0)) << c.name;
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{c.box}) << c.name;
    EXPECT_EQ(ReadBytes(f.startup), image.bytes()) << c.name;
    EXPECT_EQ(f.Image(), SmallImage());
    // The number was found, so it is remembered even though the write was cancelled.
    EXPECT_EQ(ReadProfileString(f.context.settings.path(), "PROGRAM", "BINARY_DISPATCH", ""), "23");
  }
}

// The area at 0x40000 lies past the 0x32000-byte file, so the notice shows a room of -9 bytes and
// the program is appended as usual.
TEST(ImageWriter, AreaBeyondTheFilesEndIsAppendedAfter129) {
  WriterFixture f;
  StartupImageBuilder image = WordImage({});
  image.Call(0x28200, 0x40000);  // the call's target lies beyond the file
  image.WriteTo(f.startup);
  f.ui.answers = {Answer::Ok};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{129});
  EXPECT_NE(f.ui.boxes[0].text.find("[-9バイト]"), std::string::npos);
  EXPECT_EQ(ReadBytes(f.startup).size(), 0x32000u + 16 + 265);
}

// 4097 jumps of 5 bytes each, every one a target to relocate, are refused with box 114 for a
// stand-alone file and for the start-up image alike, leaving both files as they were.
TEST(ImageWriter, TooManyTargetsLeavesEveryDestinationAlone) {
  Bytes jumps;
  for (int i = 0; i < 4097; ++i) jumps = Concat({jumps, {0x81}, LE32(0)});
  {
    WriterFixture f;
    f.SetImage(jumps);
    WriteFile(f.context.settings.path(), "[PROGRAM]\nSTART_ADDRESS=32768\n");
    const std::string out = f.dir.File("prog.bin");
    WriteBytes(out, Bytes{1, 2, 3});
    EXPECT_FALSE(WriteAndShow(out, f.context, 0));
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{114});
    EXPECT_EQ(ReadBytes(out), (Bytes{1, 2, 3}));
  }
  {
    WriterFixture f;
    f.SetImage(jumps);
    const StartupImageBuilder image = WordImage(Concat({Bytes(4, 0xD0), {0x83}}));
    image.WriteTo(f.startup);
    EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0));
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{114});
    EXPECT_EQ(f.ui.pickerCalls, 0);  // refused before anything is asked
    EXPECT_EQ(ReadBytes(f.startup), image.bytes());
  }
}

}  // namespace
}  // namespace zab

namespace zab {
namespace {

using namespace zab::test;

// A dry run still shows question 128 and works out the relocation, but writes neither the start-up
// image nor the settings file and never calls beforeStartupChange; the report carries what a real
// write would have done, such as a position and base of kArea + 9 in place or 0x32009 when
// appended.
TEST(ImageWriterDryRun, AsksAndRelocatesThenReportsWithoutTouchingAnyFile) {
  // 30 operators and a return: a room of 22 measured, no header yet (question 128).
  const Bytes program = Concat({Bytes(30, 0xD0), {0x83}, {0xE0}, LE32(kArea)});
  const struct {
    const char* name;
    Answer answer;
    WriteKind kind;
    int64_t position;
    bool headerWritten;
    int32_t room;
    int64_t lengthAfter;
  } cases[] = {
      {"in place", Answer::Yes, WriteKind::StartupInPlace, kArea + 9, true, 22, 0x32000},
      {"appended", Answer::No, WriteKind::StartupAppended, 0x32009, true, 16 + 256,
       0x32000 + 16 + 265},
  };
  for (const auto& c : cases) {
    WriterFixture f;
    const StartupImageBuilder image = WordImage(program);
    image.WriteTo(f.startup);
    f.ui.answers = {c.answer};
    bool hookCalled = false;
    WriteReport report;
    WriteRequest request;
    request.dryRun = true;
    request.report = &report;
    request.beforeStartupChange = [&hookCalled](const std::string&) {
      hookCalled = true;
      return Status();
    };
    ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0, request)) << c.name;
    EXPECT_EQ(f.ui.Numbers(), std::vector<int>{128}) << c.name;
    EXPECT_EQ(ReadBytes(f.startup), image.bytes()) << c.name;
    // The settings file does not even exist, since a dry run saves no BINARY_DISPATCH.
    EXPECT_FALSE(Exists(f.context.settings.path())) << c.name << ": BINARY_DISPATCH not written";
    EXPECT_FALSE(hookCalled) << c.name;
    EXPECT_EQ(f.Image(), SmallImage()) << c.name;
    EXPECT_EQ(report.slot,
              (DispatchSlot{23, kDispatchOperand, static_cast<int32_t>(kArea), 22, false}))
        << c.name;
    EXPECT_EQ(report.kind, c.kind) << c.name;
    EXPECT_EQ(report.position, c.position) << c.name;
    EXPECT_EQ(report.base, c.position) << c.name;
    EXPECT_EQ(report.headerWritten, c.headerWritten) << c.name;
    EXPECT_EQ(report.areaRoom, c.room) << c.name;
    EXPECT_EQ(report.targetsMoved, 1) << c.name << ": the jump to 10; -1 and 256 stay";
    EXPECT_EQ(report.fileLengthBefore, 0x32000) << c.name;
    EXPECT_EQ(report.fileLengthAfter, c.lengthAfter) << c.name;
  }
}

}  // namespace
}  // namespace zab
