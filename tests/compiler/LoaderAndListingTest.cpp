// Loading files into the buffers, and the listing of a binary program.
#include <gtest/gtest.h>

#include "compiler/Listing.h"
#include "compiler/SourceLoader.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

// Each test gets a fresh temporary directory and a scripted user interface. The context takes its
// settings path from that directory, and the tests never write that file. SetUp points the context
// at the scripted interface so a test can check that no message box was shown.
struct LoaderFixture : ::testing::Test {
  test::TempDir dir;
  test::ScriptedUserInterface ui;
  CompileContext context{dir.File("ZabCompiler.ini")};
  void SetUp() override { context.ui = &ui; }
};

// Sizes 0, 7 and exactly kImageBufferSize all load whole. The last byte is set to 0x01 so that a
// load which dropped or shifted the tail would fail the check on bytes[size - 1]. The empty case
// skips that check because it has no last byte.
TEST_F(LoaderFixture, BinaryProgramLoadsUpTo1MiB) {
  for (const int32_t size : {0, 7, kImageBufferSize}) {
    Bytes bytes(static_cast<size_t>(size), 0x5A);
    if (size > 0) bytes.back() = 0x01;
    test::WriteBytes(dir.File("P.BIN"), bytes);
    ASSERT_TRUE(LoadBinaryProgram(context, dir.File("P.BIN")).ok());
    EXPECT_EQ(context.image.length, size);
    if (size > 0) {
      EXPECT_EQ(context.image.bytes[size - 1], 0x01);
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// A one-byte image is loaded first so the refused load can be shown to leave it in place, with
// length 1 and byte 0x83, rather than clearing or truncating it. The text of failure 174 carries
// the path on its second line.
TEST_F(LoaderFixture, BinaryProgramLongerThan1MiBIsRefusedWhole) {
  test::WriteBytes(dir.File("P.BIN"), {0x83});
  ASSERT_TRUE(LoadBinaryProgram(context, dir.File("P.BIN")).ok());
  test::WriteBytes(dir.File("BIG.BIN"), Bytes(kImageBufferSize + 1, 0x5A));
  const Status status = LoadBinaryProgram(context, dir.File("BIG.BIN"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.failure().Number(), 174);
  EXPECT_EQ(status.failure().Text(),
            "バイナリープログラムが1MBを超えるため読み込めません。\n" + dir.File("BIG.BIN"));
  EXPECT_EQ(status.failure().icon, Icon::Error);
  EXPECT_EQ(context.image.length, 1);
  EXPECT_EQ(context.image.bytes[0], 0x83);

  // Only a listing takes its first 1 MiB.
  ASSERT_TRUE(LoadBinaryProgram(context, dir.File("BIG.BIN"), LongBinary::FirstPart).ok());
  // The file is one byte over the limit, so the kept length is exactly the buffer size and only
  // the final byte is dropped.
  EXPECT_EQ(context.image.length, kImageBufferSize);
}

// A missing file and a directory both fail with 104, with the same text and no path. The image
// loaded before keeps its length of 1 after each failure.
TEST_F(LoaderFixture, BinaryProgramThatCannotBeOpenedFailsWith104AndKeepsTheImage) {
  test::WriteBytes(dir.File("P.BIN"), {0x83});
  ASSERT_TRUE(LoadBinaryProgram(context, dir.File("P.BIN")).ok());
  for (const std::string& path : {dir.File("NONE.BIN"), dir.path()}) {
    const Status status = LoadBinaryProgram(context, path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.failure().Number(), 104);
    EXPECT_EQ(status.failure().Text(), "バイナリープログラムの読み込みに失敗しました");
    EXPECT_EQ(status.failure().icon, Icon::Error);
    EXPECT_EQ(context.image.length, 1);
  }
  EXPECT_TRUE(ui.boxes.empty());  // shown by the command on top, not here
}

TEST_F(LoaderFixture, EmptySourceFileAppendsNothing) {
  test::WriteFile(dir.File("MAIN.ZM4"), "<return>");
  test::WriteFile(dir.File("EMPTY.ZM4"), "");
  ASSERT_TRUE(LoadMainProgram(context, dir.File("MAIN.ZM4")).ok());
  ASSERT_TRUE(LoadSourceFile(context, nullptr, dir.File("EMPTY.ZM4")).ok());
  // The empty file adds nothing. Both lengths stay at the 8 bytes of "<return>", fileStart sits at
  // the end of the main program, and lastFileSize is 0, yet currentPath still moves to the empty
  // file.
  EXPECT_EQ(context.source.length, 8);
  EXPECT_EQ(context.source.mainLength, 8);
  EXPECT_EQ(context.compile.fileStart, 8);
  EXPECT_EQ(context.compile.lastFileSize, 0);
  EXPECT_EQ(context.source.currentPath, dir.File("EMPTY.ZM4"));
}

TEST(Listing, ShowsEachInstructionWithItsOperands) {
  const Bytes image = Concat({
      {0x88, 0x1E},
      {0x89, 0x90, 0x01},
      {0x8A},
      LE32(70000),
      {0x90, 0x00, 0x06, 0x00, 0x00, 0x06, 'A', '.', 'D', 'A', 'T', 0x00},
      {0x90, 0xD0, 0x01, 0x00, 0x00, 0x01, 0x02},
      {0x82},
      LE32(0x43),
      {0xC4},
      LE32(0xFFFFFFFE),
      {0xCA},
      LE32(0xF83),
      {0xDB},
      {0x84},
      {0xE0, 0x10, 0x00},
  });
  // Operands are read little-endian: 90 01 is 400 and 70 11 01 00 is 70000. C4 FE FF FF FF prints
  // as the signed value -2. The write whose data end in a zero byte also shows them as quoted
  // text. The unnamed 0x84 prints as (byte), and the final jump has 3 of its 5 bytes.
  EXPECT_EQ(ListImage(image.data(), static_cast<int64_t>(image.size())),
            "00000000  88 1E              OP_WAIT8 30\n"
            "00000002  89 90 01           OP_WAIT16 400\n"
            "00000005  8A 70 11 01 00     OP_WAIT32 70000\n"
            "0000000A  90 00 06 00 00 06  OP_MEM_WRITE 0x600 n=6 41 2E 44 41 54 00 \"A.DAT\"\n"
            "00000016  90 D0 01 00 00 01  OP_MEM_WRITE 0x1D0 n=1 02\n"
            "0000001D  82 43 00 00 00     OP_CALL 0x43\n"
            "00000022  C4 FE FF FF FF     OP_CONST -2\n"
            "00000027  CA 83 0F 00 00     OP_LOAD4 0xF83\n"
            "0000002C  DB                 OP_GT\n"
            "0000002D  84                 (byte)\n"
            "0000002E  E0 10 00           OP_JUMP_IF (cut off: 3 of 5 bytes)\n");
}

// Before the count byte arrives, a memory write's length is known only as at least 6. Once the
// count 3 is present, the length is 6 + 3 = 9, with 7 bytes there. A null image of length 0 lists
// as an empty string.
TEST(Listing, MarksAMemoryWriteCutOffBeforeItsCount) {
  const Bytes image = {0x83, 0x90, 0x00, 0x06};
  EXPECT_EQ(ListImage(image.data(), 4),
            "00000000  83                 OP_RETURN\n"
            "00000001  90 00 06           OP_MEM_WRITE (cut off: 3 of at least 6 bytes)\n");
  const Bytes shortData = {0x90, 0x00, 0x04, 0x00, 0x00, 0x03, 'A'};
  EXPECT_EQ(ListImage(shortData.data(), 7),
            "00000000  90 00 04 00 00 03 41  OP_MEM_WRITE (cut off: 7 of 9 bytes)\n");
  EXPECT_EQ(ListImage(nullptr, 0), "");
}

}  // namespace
}  // namespace zab
