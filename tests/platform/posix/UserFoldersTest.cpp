// The per-user configuration folder from the environment, and making a folder with its parents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/MakeFolders.h"
#include "platform/UserFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

TEST(UserConfigFolder, FollowsXdgConfigHomeElseHome) {
  const struct {
    std::optional<std::string> xdg;
    std::string home;
    std::string expected;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/ZabCompiler"},
      {"/x/conf/", "/home/u", "/x/conf/ZabCompiler"},
      {std::nullopt, "/home/u", "/home/u/.config/ZabCompiler"},
      {"", "/home/u/", "/home/u/.config/ZabCompiler"},
      // A relative value is not a valid base folder: the settings must not follow the working
      // directory about.
      {"conf", "/home/u", "/home/u/.config/ZabCompiler"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserConfigFolder(), c.expected) << c.xdg.value_or("(unset)") << " " << c.home;
  }
}

TEST(MakeFolders, MakesEveryMissingFolderAndReportsWhatIsInTheWay) {
  TempDir dir;
  const std::string deep = dir.File("a/b/c");
  ASSERT_TRUE(MakeFolders(deep, 0700).ok());
  struct stat st {};
  ASSERT_EQ(::stat(deep.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolders(deep, 0700).ok());  // already there

  WriteFile(dir.File("file"), "x");
  EXPECT_EQ(ErrorCode(MakeFolders(dir.File("file/sub"), 0700)), ENOTDIR);
  EXPECT_FALSE(MakeFolders(dir.File("file"), 0700).ok());
}

}  // namespace
}  // namespace zab::test
