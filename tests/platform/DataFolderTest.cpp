/*
 * Checks two things from the data-folder header. DataFolder builds the per-user data folder from
 * XDG_DATA_HOME, or else from HOME's .local/share, and appends ZabCompiler. MakeFolders creates a
 * folder together with its parents and puts the system's reason for a failure into its int out
 * parameter.
 */
#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::ScopedEnv;

TEST(DataFolder, FromXdgDataHomeElseTheHomeFoldersLocalShare) {
  const struct {
    std::optional<std::string> xdg, home;
    std::string expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/ZabCompiler"},
      {"/data/me/", "/home/me", "/data/me/ZabCompiler"},
      {"relative/data", "/home/me", "/home/me/.local/share/ZabCompiler"},  // ignored when relative
      {"", "/home/me", "/home/me/.local/share/ZabCompiler"},
      {std::nullopt, "/home/me", "/home/me/.local/share/ZabCompiler"},
      {std::nullopt, "/", "/.local/share/ZabCompiler"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // A case value of std::nullopt leaves the variable unset for that case, which covers both
    // fallbacks: only HOME, and neither variable set (an empty result).
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder(), c.expected) << c.xdg.value_or("<unset>");
  }
}

TEST(DataFolder, MakeFoldersCreatesParentsAndRefusesAFileInTheWay) {
  test::TempDir dir;
  int error = 0;
  EXPECT_TRUE(MakeFolders(dir.File("a/b/c"), error));
  // A folder that already exists counts as success, so repeated calls are harmless.
  EXPECT_TRUE(MakeFolders(dir.File("a/b/c"), error));  // already there
  test::WriteFile(dir.File("file"), "x");
  // A regular file stands where the folder "file" is needed, so the call fails and reports
  // ENOTDIR.
  EXPECT_FALSE(MakeFolders(dir.File("file/sub"), error));
  EXPECT_EQ(error, ENOTDIR);
}

}  // namespace
}  // namespace zab
