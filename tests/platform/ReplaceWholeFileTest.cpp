// The atomic replace on the real file system: an existing file is replaced whole (on Windows the
// rename must replace it, which std::rename refuses to do), also when the path is written with
// the system's own separators, and nothing else is left in the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

TEST(ReplaceWholeFile, AnExistingFileIsReplacedWholeAndNoTemporaryStays) {
  test::TempDir dir;
  const std::string folder = dir.File("カード");
  std::filesystem::create_directory(FsPath(folder));
  std::string path = JoinPath(folder, "STARTUP.BIN");
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  test::WriteFile(path, std::string(300, 'o'));  // an older, longer file
  EXPECT_EQ(test::ErrorCode(ReplaceWholeFile(path, std::string_view("new\0bytes", 9))), 0);
  EXPECT_EQ(test::ReadText(path), std::string("new\0bytes", 9));
  EXPECT_EQ(test::Entries(folder), std::set<std::string>{"STARTUP.BIN"});
}

}  // namespace
}  // namespace zab
