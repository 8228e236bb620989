// The image lock: one holder at a time (two locks in one process exclude each other as two
// processes do), nothing kept from reading or writing the file through other handles, and a
// file renamed over the locked one is a new, unlocked file.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/ImageLock.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

TEST(ImageLock, OneHolderAtATimeAndTheFileStaysReadableAndWritable) {
  TempDir dir;
  const std::string image = dir.File("STARTUP.BIN");
  WriteBytes(image, Bytes(64, 0xEE));
  int error = 0;
  ImageLock first, second;
  ASSERT_EQ(first.TryLock(image, error), ImageLock::Result::Locked);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.TryLock(image, error), ImageLock::Result::Busy);
  EXPECT_FALSE(second.Held());

  // The holder's own reads and writes go through other handles, as the writer's do.
  OutputFiles& io = CurrentOutputFiles();
  const int fd = io.Open(image, O_RDWR, 0);
  ASSERT_GE(fd, 0);
  const uint8_t patch[4] = {1, 2, 3, 4};
  EXPECT_TRUE(WriteVerified(io, fd, 8, patch, sizeof patch));
  io.Close(fd);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(image, bytes));
  EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x02\x03\x04", 4));

  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.TryLock(image, error), ImageLock::Result::Locked);
}

TEST(ImageLock, AFileRenamedOverTheLockedOneIsNotLocked) {
  TempDir dir;
  const std::string image = dir.File("STARTUP.BIN");
  WriteBytes(image, Bytes{1});
  int error = 0;
  ImageLock old;
  ASSERT_EQ(old.TryLock(image, error), ImageLock::Result::Locked);
  // A restore's replacement, made while the old file is locked.
  ASSERT_EQ(ReplaceWholeFile(image, std::string_view("\x02", 1), error), WholeFileResult::Written)
      << error;
  ImageLock fresh;
  EXPECT_EQ(fresh.TryLock(image, error), ImageLock::Result::Locked);
  EXPECT_EQ(ReadBytes(image), Bytes{2});
}

TEST(ImageLock, AMissingFileCannotBeLocked) {
  TempDir dir;
  int error = 0;
  ImageLock lock;
  EXPECT_EQ(lock.TryLock(dir.File("STARTUP.BIN"), error), ImageLock::Result::Unopened);
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace zab
