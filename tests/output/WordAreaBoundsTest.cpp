// A write into STARTUP.BIN for one recognition word changes that word's program and nothing
// else: its room ends before the next program and before the dispatch code, an area that other
// numbers call too is not written in place, and a write that would change another number's
// dispatch is refused.
#include <gtest/gtest.h>

#include "output/ImageWriterTestSupport.h"
#include "output/ProgramExtract.h"

namespace zab {
namespace {

using namespace zab::test;

void PickWord(WriterFixture& f, int word) {
  f.ui.picker = [word](RecognitionWordRequest& p) {
    p.Open();
    p.SetFieldText(std::to_string(word));
    return p.Accept();
  };
}

Bytes Patched(Bytes before, std::initializer_list<std::pair<int64_t, Bytes>> pieces) {
  for (const auto& [pos, bytes] : pieces) {
    if (before.size() < pos + bytes.size()) before.resize(pos + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), before.begin() + pos);
  }
  return before;
}

// The bytes the writer appends at L for an image: header, image moved to L + 9, 256 zeros.
Bytes AppendedArea(uint32_t L, const Bytes& placed) {
  return Concat({{0x81},
                 LE32(L + 9),
                 LE32(static_cast<uint32_t>(placed.size()) + 256),
                 placed,
                 Bytes(256, 0)});
}

std::optional<DispatchSlot> SlotOf(const Bytes& image, int number) {
  for (const DispatchSlot& s : FindAllDispatchSlots(image)) {
    if (s.number == number) return s;
  }
  return std::nullopt;
}

// Word 5's program at 0x30800: twenty operators and a return, no jump at all. Word 6's program
// follows right behind it at 0x30815 and begins with a conditional jump forward.
StartupImageBuilder BackToBack() {
  StartupImageBuilder b(0x30900);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x30800);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x30815);
  b.Put(0x30800, Concat({Bytes(20, 0xD0), {0x83}}));
  b.Put(0x30815, Concat({{0xE0}, LE32(0x30815 + 20), Bytes(30, 0xD0), {0x83}}));
  return b;
}

TEST(WordAreaBounds, AProgramWithoutJumpEndsAtItsReturnNotInTheNextProgram) {
  const StartupImageBuilder image = BackToBack();
  // 21 bytes up to the return: 12 behind a header. Word 6: 36 bytes, 27 behind a header.
  EXPECT_EQ(SlotOf(image.bytes(), 5), (DispatchSlot{5, 0x2820B, 0x30800, 12, false}));
  EXPECT_EQ(SlotOf(image.bytes(), 6), (DispatchSlot{6, 0x2840B, 0x30815, 27, false}));
  const Extraction extraction = ExtractProgram(image.bytes(), *SlotOf(image.bytes(), 5));
  ASSERT_TRUE(extraction.status.ok());
  EXPECT_EQ(extraction.program.bytes, Concat({Bytes(20, 0xD0), {0x83}}));

  // 47 bytes do not fit: appended after 129, word 6's program stays whole.
  WriterFixture f;
  PickWord(f, 5);
  image.WriteTo(f.startup);
  const Bytes p47 = Concat({Bytes(46, 0xD0), {0x83}});
  f.SetImage(p47);
  f.ui.answers = {Answer::Ok};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{129});
  EXPECT_EQ(f.ui.boxes[0].text,
            "プログラム[47バイト]は元のプログラム領域[12バイト]"
            "に納まらないので最後に追加して書き込まれます。");
  EXPECT_EQ(ReadBytes(f.startup), Patched(image.bytes(), {{0x2820B, LE32(0x30900)},
                                                          {0x30900, AppendedArea(0x30900, p47)}}));
}

// Words 5, 6 and 7 call the same program at 0x31000 (40 operators and a return).
StartupImageBuilder SharedArea() {
  StartupImageBuilder b(0x31100);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x31000);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x31000);
  b.Pattern(0x28500, 7, 0x28600).Call(0x28600, 0x31000);
  b.Put(0x31000, Concat({Bytes(40, 0xD0), {0x83}}));
  return b;
}

TEST(WordAreaBounds, AnAreaOtherNumbersCallIsAppendedToNamingThem) {
  const StartupImageBuilder image = SharedArea();
  const auto slot = SlotOf(image.bytes(), 5);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->room, 32);
  EXPECT_EQ(slot->sharedWith, (std::vector<int32_t>{6, 7}));
  EXPECT_FALSE(slot->roomInPlace);

  for (const bool dryRun : {true, false}) {
    WriterFixture f;
    PickWord(f, 5);
    image.WriteTo(f.startup);
    WriteReport report;
    WriteRequest request;
    request.dryRun = dryRun;
    request.report = &report;
    ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0, request));
    ASSERT_EQ(f.ui.Numbers(), std::vector<int>{199}) << "no question 128";
    EXPECT_EQ(f.ui.boxes[0].text,
              "認識番号5のプログラム領域は認識番号6, 7のプログラムと共有されているため、"
              "プログラムは最後に追加して書き込まれます。");
    EXPECT_EQ(f.ui.boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(f.ui.boxes[0].icon, Icon::Information);
    EXPECT_EQ(report.kind, WriteKind::StartupAppended);
    EXPECT_EQ(report.position, 0x31109);
    const Bytes expected =
        dryRun ? image.bytes()
               : Patched(image.bytes(), {{0x2820B, LE32(0x31100)},
                                         {0x31100, AppendedArea(0x31100, SmallImageAt(0x31109))}});
    EXPECT_EQ(ReadBytes(f.startup), expected);
  }
}

// Word 5's area at 0x30800 carries a header from an earlier version that offers 0x100 bytes,
// but word 6's program starts 0x20 bytes behind it.
StartupImageBuilder GrownHeader() {
  StartupImageBuilder b(0x30900);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x30800).Header(0x30800, 0x100);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x30820);
  b.Put(0x30820, Concat({Bytes(10, 0xD0), {0x83}}));
  return b;
}

TEST(WordAreaBounds, AHeaderThatPromisesTooMuchEndsBeforeTheNextArea) {
  const StartupImageBuilder image = GrownHeader();
  EXPECT_EQ(SlotOf(image.bytes(), 5), (DispatchSlot{5, 0x2820B, 0x30800, 23, true}));
  for (const int length : {23, 24}) {
    WriterFixture f;
    PickWord(f, 5);
    image.WriteTo(f.startup);
    const Bytes program = Concat({Bytes(length - 1, 0xD0), {0x83}});
    f.SetImage(program);
    if (length == 24) f.ui.answers = {Answer::Ok};
    ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
    if (length == 23) {
      EXPECT_TRUE(f.ui.boxes.empty());
      EXPECT_EQ(ReadBytes(f.startup), Patched(image.bytes(), {{0x30809, program}}));
    } else {
      ASSERT_EQ(f.ui.Numbers(), std::vector<int>{129});
      EXPECT_NE(f.ui.boxes[0].text.find("[24バイト]は元のプログラム領域[23バイト]"),
                std::string::npos);
      EXPECT_EQ(ReadBytes(f.startup),
                Patched(image.bytes(),
                        {{0x2820B, LE32(0x30900)}, {0x30900, AppendedArea(0x30900, program)}}));
    }
  }
}

TEST(WordAreaBounds, TheFirstWriteInPlaceStoresTheBoundedRoomInItsHeader) {
  // Word 5's program jumps far ahead, so its scan runs on through word 6's program at 0x30820.
  StartupImageBuilder b(0x30900);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x30800);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x30820);
  b.Put(0x30800, Concat({{0x81}, LE32(0x30880), Bytes(20, 0xD0), {0x83}}));
  b.Put(0x30820, Concat({Bytes(30, 0xD0), {0x83}}));
  EXPECT_EQ(SlotOf(b.bytes(), 5), (DispatchSlot{5, 0x2820B, 0x30800, 23, false}));
  WriterFixture f;
  PickWord(f, 5);
  b.WriteTo(f.startup);
  f.ui.answers = {Answer::Yes};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  EXPECT_EQ(f.ui.Numbers(), std::vector<int>{128});
  EXPECT_EQ(ReadBytes(f.startup),
            Patched(b.bytes(), {{0x30800, Concat({{0x81}, LE32(0x30809), LE32(23)})},
                                {0x30809, SmallImageAt(0x30809)}}));
}

TEST(WordAreaBounds, AnAppendBehindAProgramDoesNotGrowItsRoom) {
  // Word 6's program at the file's end has no end of its own before the file's (its jump reaches
  // past it): 0x20 bytes, a room of 23. Word 5 then appends a program behind it.
  StartupImageBuilder b(0x30820);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x30700).Header(0x30700, 4);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x30800);
  b.Put(0x30800, Concat({{0x81}, LE32(0x30840), Bytes(27, 0xD0)}));
  WriterFixture f;
  PickWord(f, 5);
  b.WriteTo(f.startup);
  EXPECT_EQ(SlotOf(b.bytes(), 6)->room, 23);
  f.ui.answers = {Answer::Ok};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  const Bytes appended = ReadBytes(f.startup);
  ASSERT_EQ(appended.size(), 0x30820u + 16 + 265);
  EXPECT_EQ(SlotOf(appended, 6)->room, 23);

  // A program for word 6 that the grown room would have taken goes behind the file's end.
  f.ui.boxes.clear();
  PickWord(f, 6);
  f.SetImage(Concat({Bytes(29, 0xD0), {0x83}}));
  f.ui.answers = {Answer::Ok};
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
  EXPECT_EQ(f.ui.Numbers(), std::vector<int>{129});
  const Bytes after = ReadBytes(f.startup);
  EXPECT_TRUE(std::equal(appended.begin() + 0x30820, appended.end(), after.begin() + 0x30820))
      << "word 5's appended program is untouched";
}

// A damaged image whose call for word 1 calls its own dispatch pattern.
StartupImageBuilder CallIntoThePattern() {
  StartupImageBuilder b(0x30100);
  b.Pattern(0x28100, 1, 0x28200).Call(0x28200, 0x280F8);
  return b;
}

TEST(WordAreaBounds, AnAreaWhoseHeaderWouldCoverTheDispatchIsAppendedTo) {
  const StartupImageBuilder image = CallIntoThePattern();
  const auto slot = SlotOf(image.bytes(), 1);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->area, 0x280F8);
  EXPECT_EQ(slot->room, 0);
  EXPECT_FALSE(slot->roomInPlace);
  // An empty program too: no header of 9 bytes over the pattern.
  for (const Bytes& program : {SmallImage(), Bytes{}}) {
    WriterFixture f;
    PickWord(f, 1);
    image.WriteTo(f.startup);
    f.SetImage(program);
    f.ui.answers = {Answer::Ok};
    ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0));
    ASSERT_EQ(f.ui.Numbers(), std::vector<int>{129});
    EXPECT_EQ(
        f.ui.boxes[0].text,
        "プログラム[" + std::to_string(program.size()) +
            "バイト]は元のプログラム領域[0バイト]に納まらないので最後に追加して書き込まれます。");
    const Bytes placed = program.empty() ? Bytes{} : SmallImageAt(0x30109);
    EXPECT_EQ(ReadBytes(f.startup),
              Patched(image.bytes(),
                      {{0x2820B, LE32(0x30100)}, {0x30100, AppendedArea(0x30100, placed)}}));
  }
}

TEST(WordAreaBounds, AWriteThatWouldChangeAnotherNumbersDispatchIsRefused) {
  // A short image: word 5's area (room 4) and the file's end lie inside the search window. The
  // program, appended at 0x28300, holds "constant 9, subtract, equal, jump if" into itself and a
  // call 10 bytes behind the jump's target: number 9 would start calling into it.
  StartupImageBuilder shortImage(0x28300);
  shortImage.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x28280).Header(0x28280, 4);
  const Bytes dispatching = Concat({{0xC4},
                                    LE32(9),
                                    {0xD1, 0xD9, 0xE0},
                                    LE32(12),
                                    Bytes(10, 0xD0),
                                    {0x82},
                                    LE32(0xFFFFFFFFu),
                                    {0x83}});
  // Word 6 calls a position behind the file's end, where word 5's program would land.
  StartupImageBuilder areaBehindTheEnd(0x31100);
  areaBehindTheEnd.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 4);
  areaBehindTheEnd.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x31110);
  const struct {
    const char* name;
    StartupImageBuilder image;
    Bytes program;
    int changed;
  } cases[] = {
      {"new dispatch in a short image", shortImage, dispatching, 9},
      {"area behind the end", areaBehindTheEnd, SmallImage(), 6},
  };
  for (const auto& c : cases) {
    WriterFixture f;
    PickWord(f, 5);
    c.image.WriteTo(f.startup);
    f.SetImage(c.program);
    f.ui.answers = {Answer::Ok};
    EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0)) << c.name;
    ASSERT_EQ(f.ui.Numbers(), (std::vector<int>{129, 200})) << c.name;
    EXPECT_EQ(f.ui.boxes[1].text, "プログラムを書き込むとSTARTUP.BINの認識番号" +
                                      std::to_string(c.changed) +
                                      "のプログラムIDが変わるため書き込めません。")
        << c.name;
    EXPECT_EQ(f.ui.boxes[1].icon, Icon::Warning);
    EXPECT_EQ(ReadBytes(f.startup), c.image.bytes()) << c.name;
  }
}

}  // namespace
}  // namespace zab
