// Cutting paths into folder and name: "/" everywhere, and on Windows the backslash too (paths
// there are UTF-8, so a backslash is never the second byte of a Japanese character).
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

TEST(Paths, FolderAndNameAreCutAtTheSystemsSeparators) {
  const struct {
    std::string path;
    std::string folder;
    std::string name;
  } cases[] = {
      {"card/ADDON/REMOTE.LOG", "card/ADDON", "REMOTE.LOG"},
      {"MAIN.ZM4", "", "MAIN.ZM4"},
      {"/MAIN.ZM4", "", "MAIN.ZM4"},
#ifdef _WIN32
      {"C:\\Users\\ロボ\\MAIN.ZM4", "C:\\Users\\ロボ", "MAIN.ZM4"},
      {"C:\\Users/ロボ\\sub/MAIN.ZM4", "C:\\Users/ロボ\\sub", "MAIN.ZM4"},
#else
      {"dir\\MAIN.ZM4", "", "dir\\MAIN.ZM4"},
      {"dir/\x95\x5C.ZM4", "dir", "\x95\x5C.ZM4"},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
  }
#ifdef _WIN32
  EXPECT_EQ(JoinPath("C:\\dir\\", "A.ZM4"), "C:\\dir\\A.ZM4");
#endif
  EXPECT_EQ(JoinPath("dir", "A.ZM4"), "dir/A.ZM4");
  EXPECT_EQ(JoinPath("dir/", "A.ZM4"), "dir/A.ZM4");
}

TEST(Paths, TheSystemsFoldersAreFound) {
  // The test programs and zabc are built into the same folder.
  EXPECT_TRUE(FileExists(JoinPath(ExecutableDirectory(), FileNameOf(ZABC_PATH))))
      << ExecutableDirectory();

  test::TempDir dir;
  test::ScopedEnv temp(test::kTempFolderVariable, dir.path());
  EXPECT_EQ(TempDirectory(), dir.path() + "/");
}

}  // namespace
}  // namespace zab
