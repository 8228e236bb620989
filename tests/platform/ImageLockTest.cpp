// The image lock: one holder at a time (two locks in one process exclude each other as two
// processes do), nothing kept from reading or writing the file through other handles, and a
// file renamed over the locked one is a new, unlocked file.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/ImageLock.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

TEST(ImageLock, OneHolderAtATimeAndTheFileStaysReadableAndWritable) {
  TempDir dir;
  const std::string image = dir.File("STARTUP.BIN");
  WriteBytes(image, Bytes(64, 0xEE));
  ImageLock first, second;
  ASSERT_EQ(first.TryLock(image).value(), ImageLock::Result::Locked);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.TryLock(image).value(), ImageLock::Result::Busy);
  EXPECT_FALSE(second.Held());

  // The holder's own reads and writes go through other handles, as the writer's do.
  OutputFiles& io = CurrentOutputFiles();
  const SystemResult<int> fd = io.Open(image, O_RDWR, 0);
  ASSERT_TRUE(fd.ok());
  const uint8_t patch[4] = {1, 2, 3, 4};
  EXPECT_TRUE(WriteVerified(io, *fd, 8, patch, sizeof patch).ok());
  EXPECT_TRUE(io.Close(*fd).ok());
  const SystemResult<std::string> bytes = ReadWholeFile(image);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->substr(8, 4), std::string("\x01\x02\x03\x04", 4));

  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.TryLock(image).value(), ImageLock::Result::Locked);
}

TEST(ImageLock, AFileRenamedOverTheLockedOneIsNotLocked) {
  TempDir dir;
  const std::string image = dir.File("STARTUP.BIN");
  WriteBytes(image, Bytes{1});
  ImageLock old;
  ASSERT_EQ(old.TryLock(image).value(), ImageLock::Result::Locked);
  // A restore's replacement, made while the old file is locked.
  const SystemStatus replaced = ReplaceWholeFile(image, std::string_view("\x02", 1));
  ASSERT_EQ(ErrorCode(replaced), 0);
  ImageLock fresh;
  EXPECT_EQ(fresh.TryLock(image).value(), ImageLock::Result::Locked);
  EXPECT_EQ(ReadBytes(image), Bytes{2});
}

TEST(ImageLock, AMissingFileCannotBeLocked) {
  TempDir dir;
  ImageLock lock;
  const SystemResult<ImageLock::Result> tried = lock.TryLock(dir.File("STARTUP.BIN"));
  EXPECT_FALSE(tried.ok());
  EXPECT_EQ(ErrorCode(tried), ENOENT);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace zab
