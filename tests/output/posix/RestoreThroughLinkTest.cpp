// A STARTUP.BIN that is a symbolic link to the card's real image: a restore replaces the file the
// link leads to, and the link stays a link, as a write patches the file the link leads to.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/StartupBackups.h"
#include "platform/Paths.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;
namespace fs = std::filesystem;

TEST(RestoreThroughLink, TheFileTheLinkLeadsToIsReplacedAndTheLinkStays) {
  const struct {
    const char* name;
    bool absolute;  // the link names its target by an absolute path, else relative to its folder
    bool chain;     // a link to a link to the file
  } cases[] = {
      {"relative link", false, false},
      {"absolute link", true, false},
      {"link to a link", false, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directories(FsPath(dir.File("card")));
    fs::create_directories(FsPath(dir.File("shortcut")));
    const std::string real = dir.File("card/STARTUP.BIN");
    WriteBytes(real, Bytes{0xAA, 0xBB});
    const std::string link = dir.File("shortcut/STARTUP.BIN");
    std::string target = c.absolute ? real : "../card/STARTUP.BIN";
    if (c.chain) {
      fs::create_symlink("../card/STARTUP.BIN", FsPath(dir.File("shortcut/middle")));
      target = "middle";
    }
    fs::create_symlink(FsPath(target), FsPath(link));
    const std::string backup = dir.File("backup.bin");
    WriteBytes(backup, Bytes{1, 2, 3, 4});

    const Status status = RestoreBackup(backup, link);
    ASSERT_TRUE(status.ok()) << c.name << ": " << status.failure().Text();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(FsPath(link)))) << c.name;
    EXPECT_EQ(fs::read_symlink(FsPath(link)).string(), target) << c.name;
    EXPECT_EQ(ReadBytes(real), (Bytes{1, 2, 3, 4})) << c.name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FsPath(real)))) << c.name;
    // No temporary left on either side.
    EXPECT_EQ(Entries(dir.File("card")), std::set<std::string>{"STARTUP.BIN"}) << c.name;
    EXPECT_EQ(Entries(dir.File("shortcut")).count("STARTUP.BIN"), 1u) << c.name;
    EXPECT_EQ(Entries(dir.File("shortcut")).size(), c.chain ? 2u : 1u) << c.name;
  }
}

}  // namespace
}  // namespace zab
