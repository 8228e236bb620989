// The compile as a whole: waits, jumps across a file, called files, the tables' limits, the folder
// switch, and every store limit that stops a compile with a clear message.
#include <gtest/gtest.h>

#include "compiler/CompileHarness.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

// Concatenates times copies of text, reserving the final size first; 0 times gives an empty
// string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The start wait is a single 0x88: 30 gives 0x1E, 300 is capped at 0xFF and -2 keeps its low byte
// 0xFE. Unlike <wait data="0">, which emits nothing, a start wait of 0 is still written.
TEST(CompilerDriver, StartWaitCountIsCappedAt255AndKeepsLowBitsOfNegatives) {
  struct Case {
    int32_t time;
    uint8_t count;
  };
  const Case cases[] = {{30, 0x1E}, {0, 0x00}, {255, 0xFF}, {300, 0xFF}, {-2, 0xFE}};
  for (const Case& c : cases) {
    test::CompileHarness h;
    h.options.startWaitCheck = true;
    h.options.startWaitTime = c.time;
    ASSERT_TRUE(h.Compile(""));
    EXPECT_EQ(h.Image(), (Bytes{0x88, c.count, 0x83})) << c.time;
  }
}

// The expected counts are one more than the file size over the ratio: 1,800 bytes at the default
// ratio give 1,800 / 900 + 1 = 3, and at ratio 100 give 18 + 1 = 19 (0x13).
TEST(CompilerDriver, CallWaitFollowsTheFileSizeOnEveryCompile) {
  test::CompileHarness h;
  h.options.callWait = true;
  ASSERT_TRUE(h.Compile("<return>" + std::string(1792, ' ')));  // 1,800 bytes
  EXPECT_EQ(h.Image(), (Bytes{0x88, 0x03, 0x83, 0x83}));
  // Converting again gives the same image, so the wait is worked out afresh rather than added a
  // second time.
  ASSERT_TRUE(h.Convert());
  EXPECT_EQ(h.Image(), (Bytes{0x88, 0x03, 0x83, 0x83}));
  // Both waits: the start wait first. A ratio of 0 or less counts as 900.
  h.options.startWaitCheck = true;
  h.options.startWaitTime = 30;
  h.options.callRatio = 0;
  ASSERT_TRUE(h.Convert());
  EXPECT_EQ(h.Image(), (Bytes{0x88, 0x1E, 0x88, 0x03, 0x83, 0x83}));
  h.options.callRatio = 100;
  ASSERT_TRUE(h.Convert());
  EXPECT_EQ(h.Image(), (Bytes{0x88, 0x1E, 0x88, 0x13, 0x83, 0x83}));
  EXPECT_TRUE(h.context.image.unsaved);
}

// Main's 23 bytes give 23 / 900 + 1 = 1 and B's 228,600 give 254 + 1 = 255. B starts at 8, after
// main's wait, call and end, and the call targets B's own wait.
TEST(CompilerDriver, CalledFileGetsItsOwnCallWait) {
  test::CompileHarness h;
  h.options.callWait = true;
  test::WriteFile(h.dir.File("B.ZM4"), std::string(228600, ' '));
  ASSERT_TRUE(h.Compile("<call filename=\"B.ZM4\">"));
  EXPECT_EQ(h.Image(), Concat({{0x88, 0x01}, {0x82}, LE32(8), {0x83}, {0x88, 0xFF, 0x83}}));
}

// adr= is a byte offset in the source; it resolves to the image offset of the first table entry at
// or after it. In the first case 45 is the second medit block (16 + 14 + 15 characters precede
// it), at image offset 10. Memory writes record no entry, so 15 lands on the <return> at 13, while
// a wait of 0 emits nothing but still gives 14 the offset 5.
TEST(CompilerDriver, JumpsResolveWithinTheirFile) {
  struct Case {
    const char* name;
    std::string source;
    Bytes image;
  };
  const Case cases[] = {
      {"backward to a medit block and forward to a later one",
       "<medit>A</medit><jump adr=\"0\"><jump adr=\"45\"><medit>B</medit>",
       Concat({{0x81}, LE32(0), {0x81}, LE32(10), {0x83}})},
      {"a target between two statements lands on the later one",
       "<return><medit>A</medit><jump adr=\"3\">", Concat({{0x83, 0x81}, LE32(1), {0x83}})},
      {"a memory write records no entry",
       "<jump adr=\"15\"><mem_w size=\"2\" adr=\"0\">1</mem_w><return>",
       Concat({{0x81}, LE32(13), {0x90, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x83, 0x83}})},
      {"a wait of 0 still marks its spot", "<jump adr=\"14\"><wait data=\"0\"><return>",
       Concat({{0x81}, LE32(5), {0x83, 0x83}})},
      {"a target beyond the text is written as it stands", "<jump adr=\"0x1000\">",
       Concat({{0x81}, LE32(0x1000), {0x83}})},
  };
  for (const Case& c : cases) {
    test::CompileHarness h;
    ASSERT_TRUE(h.Compile(c.source)) << c.name;
    EXPECT_EQ(h.Image(), c.image) << c.name;
  }
}

// Target 20 falls inside <return>, which starts at 15, and no entry follows it. So 113 comes once
// the return is compiled, then 110 at byte 0x16, and the jump keeps 20 as written. A target past
// the end of the text, by contrast, raises nothing.
TEST(CompilerDriver, ForwardTargetWithoutAStatementShows113AfterTheReturn) {
  test::CompileHarness h;
  EXPECT_FALSE(h.Compile("<jump adr=\"20\"><return>  x"));
  EXPECT_EQ(h.ui.Numbers(), (std::vector<int>{113, 110}));
  EXPECT_EQ(h.ui.boxes[0].text, "ジャンプアドレスが間違っています。");
  EXPECT_EQ(h.ui.boxes[0].icon, Icon::Warning);
  EXPECT_NE(h.BoxText(110).find("バイトアドレス:0x00000016(2行)"), std::string::npos);
  EXPECT_EQ(h.Image(), Concat({{0x81}, LE32(20), {0x83, 0x83}}));
}

// Each <medit></medit> is 15 bytes and one entry: the 4,097th fails at its own start, 4,096 × 15 =
// 61,440 = 0xf000.
TEST(CompilerDriver, AddressTableHolds4096EntriesPerFile) {
  test::CompileHarness fits;
  ASSERT_TRUE(fits.Compile(Repeat("<medit></medit>", 4096)));
  EXPECT_EQ(fits.Image(), Bytes{0x83});

  test::CompileHarness full;
  EXPECT_FALSE(full.Compile(Repeat("<medit></medit>", 4097)));
  EXPECT_EQ(full.ui.Numbers(), (std::vector<int>{114, 110}));
  EXPECT_EQ(full.ui.boxes[0].text,
            "アドレステーブルがオーバーしました。\nプログラムが大きすぎます。");
  EXPECT_NE(full.BoxText(110).find("0x0000f000(2行)"), std::string::npos);

  // The count starts again in every file.
  test::CompileHarness perFile;
  test::WriteFile(perFile.dir.File("B.ZM4"), Repeat("<return>", 3000));
  // 3,000 entries in B and 2,999 in main exceed 4,096 together, yet the compile succeeds because
  // each file counts only its own.
  ASSERT_TRUE(perFile.Compile("<call filename=\"B.ZM4\">" + Repeat("<medit></medit>", 2999)));
  EXPECT_EQ(perFile.context.image.length, 6 + 3000 + 1);
}

// Main's three calls and end take 16 bytes, so B is at 16; b.zm4 reuses B's address regardless of
// case. D enters the table while B compiles, after main entered C, so the order is B, C, D, and
// C's call to B compiles nothing new.
TEST(CompilerDriver, CalledFilesAreCompiledOnceInCallTableOrderAndLinked) {
  test::CompileHarness h;
  test::WriteFile(h.dir.File("B.ZM4"), "<call filename=\"D.ZM4\">");
  test::WriteFile(h.dir.File("C.ZM4"), "<call filename=\"B.ZM4\">");
  test::WriteFile(h.dir.File("D.ZM4"), "");
  ASSERT_TRUE(
      h.Compile("<call filename=\"B.ZM4\"><call filename=\"b.zm4\"><call filename=\"C.ZM4\">"));
  // main at 0, B at 16, C at 22, D at 28
  EXPECT_EQ(h.Image(), Concat({{0x82},
                               LE32(16),
                               {0x82},
                               LE32(16),
                               {0x82},
                               LE32(22),
                               {0x83},
                               {0x82},
                               LE32(28),
                               {0x83},
                               {0x82},
                               LE32(16),
                               {0x83},
                               {0x83}}));
  ASSERT_EQ(h.context.compile.CallCount(), 3);
  EXPECT_EQ((*h.context.compile.callTable)[2].name, "D.ZM4");
}

// A is a prefix of AB.ZM4 yet a separate file: main takes 11 bytes and AB 2, so A starts at 13.
TEST(CompilerDriver, NamesThatDifferInAnyCharacterAreDifferentFiles) {
  test::CompileHarness h;
  test::WriteFile(h.dir.File("AB.ZM4"), "<return>");
  test::WriteFile(h.dir.File("A"), "");
  ASSERT_TRUE(h.Compile("<call filename=\"AB.ZM4\"><call filename=\"A\">"));
  EXPECT_EQ(h.Image(), Concat({{0x82}, LE32(11), {0x82}, LE32(13), {0x83}, {0x83, 0x83}, {0x83}}));
}

TEST(CompilerDriver, FailureInACalledFileNamesThatFile) {
  test::CompileHarness h;
  test::WriteFile(h.dir.File("B.ZM4"), "\n<mem_r size=\"1\">");
  EXPECT_FALSE(h.Compile("<call filename=\"B.ZM4\">"));
  EXPECT_EQ(h.ui.Numbers(), std::vector<int>{110});
  EXPECT_EQ(h.BoxText(110),
            "バイナリプログラムの変更に失敗しました。\n以下のプログラムでエラーになりました。\n" +
                h.dir.path() + "/B.ZM4\nバイトアドレス:0x00000001(3行)");
}

// Only 115 and 110 appear, so the table overflow stops the compile before any missing F file could
// prompt for a folder.
TEST(CompilerDriver, TooManyCalledFilesShow115) {
  std::string source;
  for (int i = 0; i < 513; ++i) source += "<call filename=\"F" + std::to_string(i) + "\">";
  test::CompileHarness h;
  EXPECT_FALSE(h.Compile(source));
  EXPECT_EQ(h.ui.Numbers(), (std::vector<int>{115, 110}));
  EXPECT_EQ(h.ui.boxes[0].icon, Icon::Warning);
}

struct FolderSwitchCase {
  const char* name;
  Answer answer;
  bool inLoadedFolder;
  std::vector<int> boxes;
};

// The run folder is set to one that does not exist, so 117 offers the loaded program's folder.
// Only Yes with the file there succeeds; No, or a Yes that still finds nothing, ends with 103.
TEST(CompilerDriver, MissingCalledFileOffersTheLoadedProgramsFolder) {
  const FolderSwitchCase cases[] = {
      {"yes, and the file is there", Answer::Yes, true, {117, 109}},
      {"no", Answer::No, true, {117, 103}},
      {"yes, but it is not there either", Answer::Yes, false, {117, 103}},
  };
  for (const FolderSwitchCase& c : cases) {
    test::CompileHarness h;
    const std::string elsewhere = h.dir.File("elsewhere");
    h.context.run.programDirectory = elsewhere;
    if (c.inLoadedFolder) test::WriteFile(h.dir.File("B.ZM4"), "<return>");
    h.ui.answers.push_back(c.answer);
    EXPECT_EQ(h.Compile("<call filename=\"B.ZM4\">"), c.answer == Answer::Yes && c.inLoadedFolder)
        << c.name;
    EXPECT_EQ(h.ui.Numbers(), c.boxes) << c.name;
    EXPECT_EQ(h.ui.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(h.ui.boxes[0].icon, Icon::Information);
    EXPECT_EQ(h.ui.boxes[0].text, "プログラムのオープンに失敗しました。\n" + elsewhere +
                                      "/B.ZM4がみつかりません。\nフォルダーを読込んだプログラムの"
                                      "フォルダーに変更しますか？")
        << c.name;
    if (c.boxes[1] == 103) {
      EXPECT_EQ(h.ui.boxes[1].icon, Icon::Error);
      EXPECT_EQ(h.ui.boxes[1].text, "プログラムのオープンに失敗しました。\n" + elsewhere +
                                        "/B.ZM4がみつかりません。\nプロクラムフォルダーの設定を確認"
                                        "してください。");
      EXPECT_EQ(h.context.run.programDirectory, elsewhere);
      // On 103 nothing is switched and the settings file is never written.
      EXPECT_FALSE(test::Exists(h.dir.File("ZabCompiler.ini")));
    } else {
      // On success the run folder and the stored setting both become the main program's folder,
      // and B links at 6.
      EXPECT_EQ(h.context.run.programDirectory, h.dir.path());
      EXPECT_EQ(h.context.settings.Text(SettingKey::ProgramDirectory), h.dir.path());
      EXPECT_EQ(h.context.source.currentPath, elsewhere + "/B.ZM4");  // the path as formed
      EXPECT_EQ(h.Image(), Concat({{0x82}, LE32(6), {0x83}, {0x83, 0x83}}));
    }
  }
}

// One byte over kSourceBufferSize refuses the main file with 130 alone, naming it, and leaves
// nothing loaded.
TEST(CompilerDriver, SourceSetOver16MiBIsRefusedWithTheFilesPath) {
  test::CompileHarness tooBig;
  test::WriteFile(tooBig.dir.File("MAIN.ZM4"), std::string(kSourceBufferSize + 1, ' '));
  EXPECT_FALSE(
      ShowIfFailed(tooBig.ui, LoadMainProgram(tooBig.context, tooBig.dir.File("MAIN.ZM4"))));
  EXPECT_EQ(tooBig.ui.Numbers(), std::vector<int>{130});
  EXPECT_EQ(tooBig.ui.boxes[0].text, "ソースファイルの合計が16MBを超えるため読み込めません。\n" +
                                         tooBig.dir.File("MAIN.ZM4"));
  EXPECT_EQ(tooBig.context.source.length, 0);

  // Main and called file together: exactly 16 MiB fits, one byte more does not.
  const std::string call = "<call filename=\"B.ZM4\">";
  for (int extra : {0, 1}) {
    test::CompileHarness h;
    test::WriteFile(h.dir.File("B.ZM4"), std::string(static_cast<size_t>(5 + extra), ' '));
    const bool fits = extra == 0;
    // Main is kSourceBufferSize - 5 bytes, so a 5-byte B makes exactly kSourceBufferSize and a
    // 6-byte B makes one more; the 130 box then names B.
    EXPECT_EQ(h.Compile(call + std::string(kSourceBufferSize - 5 - call.size(), ' ')), fits);
    EXPECT_EQ(h.ui.Numbers(), fits ? std::vector<int>{109} : std::vector<int>{130});
    if (!fits) {
      EXPECT_NE(h.BoxText(130).find(h.dir.path() + "/B.ZM4"), std::string::npos);
    }
  }
}

// 7,825 blocks of 64 values take 1,048,550 bytes; each 5-byte wait after them brings the image
// nearer to 1 MiB, and the file's end needs 8 bytes of room.
std::string NearlyFullImageSource(int waits) {
  // Each 0x0101 item is 2 data bytes, so a block is a 6-byte header plus 128, and 7,825 × 134 =
  // 1,048,550, leaving 26 below 1,048,576.
  std::string block = "<mem_w size=\"2\" adr=\"0\">" + Repeat("0x0101,", 64) + "</mem_w>";
  // 70000 is above 65535, so each wait takes the 5-byte form.
  return Repeat(block, 7825) + Repeat("<wait data=\"70000\">", waits);
}

TEST(CompilerDriver, ImageOver1MiBStopsTheCompileWith131) {
  test::CompileHarness fits;
  ASSERT_TRUE(fits.Compile(NearlyFullImageSource(3)));
  // Three waits leave 11 bytes, room for the end; four leave only 6.
  EXPECT_EQ(fits.context.image.length, 1048550 + 15 + 1);

  test::CompileHarness endDoesNotFit;
  EXPECT_FALSE(endDoesNotFit.Compile(NearlyFullImageSource(4)));
  EXPECT_EQ(endDoesNotFit.ui.Numbers(), (std::vector<int>{131, 110}));
  EXPECT_EQ(endDoesNotFit.ui.boxes[0].text,
            "バイナリプログラムが1MBを超えました。\nプログラムが大きすぎます。");

  test::CompileHarness blockDoesNotFit;
  EXPECT_FALSE(blockDoesNotFit.Compile(NearlyFullImageSource(0) + NearlyFullImageSource(0)));
  EXPECT_EQ(blockDoesNotFit.ui.Numbers(), (std::vector<int>{131, 110}));
  // Even when a block does not fit, the length stays within kImageBufferSize.
  EXPECT_LE(blockDoesNotFit.context.image.length, kImageBufferSize);
}

TEST(CompilerDriver, FileNameThatDoesNotFitStopsTheCompileWith131) {
  // 26 bytes are left: a play's first write takes 5, its name 2 more than its length.
  test::CompileHarness fits;
  // 4 name characters take 5 + 2 + 4 = 11 of the 26 bytes left, the command write takes 7 and the
  // end 1.
  ASSERT_TRUE(
      fits.Compile(NearlyFullImageSource(0) + "<play filename=\"" + std::string(4, 'N') + "\">"));
  EXPECT_EQ(fits.context.image.length, 1048550 + 5 + 2 + 4 + 7 + 1);

  test::CompileHarness nameDoesNotFit;
  // 20 characters need 5 + 2 + 20 = 27 bytes for the name write alone, one more than is left.
  EXPECT_FALSE(nameDoesNotFit.Compile(NearlyFullImageSource(0) + "<play filename=\"" +
                                      std::string(20, 'N') + "\">"));
  EXPECT_EQ(nameDoesNotFit.ui.Numbers(), (std::vector<int>{131, 110}));
  EXPECT_LE(nameDoesNotFit.context.image.length, kImageBufferSize);
}

TEST(CompilerDriver, OverlongCalledPathIsRefusedWith133) {
  test::CompileHarness h;
  // A 4,096-character folder makes the path formed for B.ZM4 too long; 133 is shown with no folder
  // prompt and no 110.
  h.context.run.programDirectory = h.dir.path() + "/" + std::string(4096, 'd');
  EXPECT_FALSE(h.Compile("<call filename=\"B.ZM4\">"));
  EXPECT_EQ(h.ui.Numbers(), std::vector<int>{133});
  // rfind from position 0 matches only at the start, so the text must begin with this line.
  EXPECT_EQ(h.ui.boxes[0].text.rfind("呼び出すプログラムのパスが長すぎます。\n", 0), 0u);
}

TEST(CompilerDriver, MainProgramThatCannotBeOpenedShows103Only) {
  test::CompileHarness h;
  EXPECT_FALSE(ShowIfFailed(h.ui, LoadMainProgram(h.context, h.dir.File("NONE.ZM4"))));
  EXPECT_EQ(h.ui.Numbers(), std::vector<int>{103});
  // A failed load leaves fileStart at kNoPosition and the source empty, and shows no 110.
  EXPECT_EQ(h.context.compile.fileStart, kNoPosition);
  EXPECT_EQ(h.context.source.length, 0);
}

}  // namespace
}  // namespace zab
