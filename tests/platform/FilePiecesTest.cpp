// Pieces of a start-up image read at their positions, on a real file.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileContents.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

TEST(FilePieces, ReadsAtPositionsAndFewerNearTheEnd) {
  TempDir dir;
  WriteBytes(dir.File("STARTUP.BIN"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  FilePieces file(dir.File("STARTUP.BIN"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.Read(0, 3), (Bytes{0, 1, 2}));
  EXPECT_EQ(file.Read(7, 3), (Bytes{7, 8, 9}));
  EXPECT_EQ(file.Read(2, 2), (Bytes{2, 3}));  // positions are independent of earlier reads
  EXPECT_EQ(file.Read(8, 100), (Bytes{8, 9}));
  EXPECT_EQ(file.Read(10, 4), Bytes{});
  EXPECT_EQ(file.Read(1000, 4), Bytes{});
  EXPECT_EQ(file.Read(-1, 4), Bytes{});
  EXPECT_TRUE(file.ok());
}

TEST(FilePieces, AMissingFileOrAFolderDoesNotOpen) {
  TempDir dir;
  FilePieces missing(dir.File("missing.BIN"));
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);
  FilePieces folder(dir.path());
  EXPECT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().code, EISDIR);
  EXPECT_EQ(folder.Read(0, 4), Bytes{});
}

}  // namespace
}  // namespace zab::test
