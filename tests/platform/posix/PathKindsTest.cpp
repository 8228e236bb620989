// What is at a path, whether a file can be made beside it, and the reason given for a path that
// is no regular file, on real files, a folder and a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FileIdentity.h"
#include "platform/FileReasons.h"
#include "platform/Paths.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

TEST(PathKinds, FilesFoldersAndTheRest) {
  test::TempDir dir;
  test::WriteFile(dir.File("A.BIN"), "a");
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    PathKind kind;
    int writeRefusal;   // over the path itself
    int createRefusal;  // a new file beside it
    std::string eisdirText;
  } cases[] = {
      {dir.File("A.BIN"), PathKind::RegularFile, 0, 0, "Is a directory"},
      {dir.File("sub"), PathKind::Folder, EISDIR, 0, "Is a directory"},
      {dir.File("fifo"), PathKind::Other, EISDIR, 0, "Not a regular file"},
      {dir.File("none.BIN"), PathKind::Missing, 0, 0, "Is a directory"},
      {dir.File("no/none.BIN"), PathKind::Missing, 0, ENOENT, "Is a directory"},
      {dir.File("A.BIN/none.BIN"), PathKind::Missing, 0, ENOTDIR, "Is a directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfPath(c.path), c.kind) << c.path;
    EXPECT_EQ(test::ErrorCode(CheckWritable(c.path)), c.writeRefusal) << c.path;
    EXPECT_EQ(test::ErrorCode(CheckCreatable(c.path)), c.createRefusal) << c.path;
    EXPECT_EQ(FileErrorText(c.path, EISDIR), c.eisdirText) << c.path;
  }
  EXPECT_EQ(FileErrorText(dir.File("none.BIN"), ENOENT), "No such file or directory");
  // On POSIX systems every spelling is a name of its own.
  EXPECT_EQ(OpenedName("/card/STARTUP.BIN. "), "/card/STARTUP.BIN. ");
  EXPECT_EQ(FolderNamed("E:"), "E:");
}

}  // namespace
}  // namespace zab
