// Which names lead to one file, and which files may be written over, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileIdentity.h"
#include "platform/Files.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

// A.ZM4 and B.ZM4 hold the same bytes but are separate files. hard.BIN is a second name for A's
// file, soft.BIN is a relative symbolic link to it, and sub lets "sub/.." spell the same folder
// another way.
struct FileIdentity : ::testing::Test {
  test::TempDir dir;
  void SetUp() override {
    test::WriteFile(dir.File("A.ZM4"), "a");
    test::WriteFile(dir.File("B.ZM4"), "a");  // same bytes, another file
    ASSERT_EQ(::link(dir.File("A.ZM4").c_str(), dir.File("hard.BIN").c_str()), 0);
    ASSERT_EQ(::symlink("A.ZM4", dir.File("soft.BIN").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  }
};

TEST_F(FileIdentity, SameFileByIdentityNotByContentsOrSpelling) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {dir.File("A.ZM4"), dir.File("A.ZM4"), true},
      {dir.File("A.ZM4"), dir.File("hard.BIN"), true},
      {dir.File("soft.BIN"), dir.File("A.ZM4"), true},
      {dir.File("sub/../A.ZM4"), dir.File("A.ZM4"), true},
      {dir.File("A.ZM4"), dir.File("B.ZM4"), false},
      {dir.File("A.ZM4"), dir.File("missing.BIN"), false},
      {dir.File("missing.BIN"), dir.File("sub/../missing.BIN"), false},
      {dir.File("A.ZM4"), "", false},
  };
  // Equal bytes do not make B.ZM4 the same file as A.ZM4, but a hard link, a symbolic link or a
  // "sub/.." spelling does. A missing file matches nothing, not even itself spelled another way,
  // and an empty path is never the same file.
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(FileIdentity, ReadOnlyFilesAreRefusedEvenWhereTheRenameWouldSucceed) {
  ASSERT_EQ(::chmod(dir.File("B.ZM4").c_str(), 0444), 0);
  // A writable file passes, and so does a missing file, since it can still be created. A read-only
  // file gives EACCES, and a folder gives EISDIR.
  EXPECT_EQ(test::ErrorCode(CheckWritable(dir.File("A.ZM4"))), 0);
  EXPECT_EQ(test::ErrorCode(CheckWritable(dir.File("missing.BIN"))), 0);
  EXPECT_EQ(test::ErrorCode(CheckWritable(dir.File("B.ZM4"))), EACCES);
  EXPECT_EQ(test::ErrorCode(CheckWritable(dir.File("sub"))), EISDIR);

  // The whole-file writer respects it: the old bytes stay and the reason is the system's.
  const uint8_t data[] = {1, 2, 3};
  // A rename into the writable folder would succeed, yet ReplaceWholeFile refuses the read-only
  // file with EACCES.
  EXPECT_EQ(test::ErrorCode(ReplaceWholeFile(dir.File("B.ZM4"), data, sizeof data)), EACCES);
  EXPECT_EQ(test::ReadText(dir.File("B.ZM4")), "a");
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("B.ZM4").c_str(), &st), 0);
  // Masking with 07777 keeps only the permission bits, which must still be 0444 afterwards.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

}  // namespace
}  // namespace zab
