/*
 * Checks on POSIX how DataFolder picks the user's data folder. An absolute XDG_DATA_HOME, with any
 * trailing slash dropped, gets ZabCompiler appended. A relative or empty one falls back to
 * HOME/.local/share/ZabCompiler, where a HOME of "/" gives no doubled slash. With neither variable
 * set, the result is empty.
 */
#include <gtest/gtest.h>

#include "platform/UserFolders.h"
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
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder(), c.expected) << c.xdg.value_or("<unset>");
  }
}

}  // namespace
}  // namespace zab
