// Backups of STARTUP.BIN in the user's data folder, and the writer stopping when none can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/ImageWriterTestSupport.h"
#include "output/StartupBackups.h"
#include "support/ScopedEnvironment.h"

namespace zab {
namespace {

using namespace zab::test;

struct BackupFixture {
  TempDir dir;
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};
  std::string Folder() const { return dir.File("data/ZabCompiler/backups"); }

  // A STARTUP.BIN in card folder `card` holding `content`, backed up.
  std::string BackUp(const std::string& card, const Bytes& content) {
    std::filesystem::create_directories(dir.File(card));
    WriteBytes(dir.File(card + "/STARTUP.BIN"), content);
    std::string made, reason;
    EXPECT_TRUE(BackUpStartupImage(dir.File(card + "/STARTUP.BIN"), made, reason)) << reason;
    return made;
  }
};

std::vector<std::string> PathsOf(const std::vector<StartupBackup>& backups, const std::string& card) {
  std::vector<std::string> paths;
  for (const auto& b : backups) {
    if (b.card == card) paths.push_back(b.path);
  }
  return paths;
}

TEST(StartupBackups, ACopyNamedByTimeAndCardFolderAndTheLatest20PerCardKept) {
  BackupFixture f;
  const std::string first = f.BackUp("CARD_A", {1, 2, 3});
  EXPECT_EQ(ReadBytes(first), (Bytes{1, 2, 3}));
  const std::string name = std::filesystem::path(first).filename().string();
  EXPECT_EQ(std::filesystem::path(first).parent_path().string(), f.Folder());
  // YYYYMMDD-HHMMSS-mmm_CARD_A_STARTUP.BIN
  ASSERT_EQ(name.size(), 19u + 1 + 6 + 12) << name;
  EXPECT_EQ(name.substr(19), "_CARD_A_STARTUP.BIN");

  std::vector<std::string> made{first};
  for (uint8_t i = 1; i < 22; ++i) made.push_back(f.BackUp("CARD_A", {i}));
  const std::string other = f.BackUp("B", {9});
  const auto backups = ListBackups();
  EXPECT_EQ(PathsOf(backups, "CARD_A"), std::vector<std::string>(made.begin() + 2, made.end()));
  EXPECT_EQ(PathsOf(backups, "B"), std::vector<std::string>{other});
  EXPECT_FALSE(Exists(made[0]));
  EXPECT_FALSE(Exists(made[1]));
}

TEST(StartupBackups, RestoringTheOldestBackupWhileItsOwnBackupPushesItOut) {
  BackupFixture f;
  std::vector<std::string> made;
  for (uint8_t i = 0; i < kBackupsKeptPerCard; ++i) made.push_back(f.BackUp("CARD", {i}));
  WriteBytes(f.dir.File("CARD/STARTUP.BIN"), {0x77});
  std::string saved;
  const Status restored = RestoreBackup(made[0], f.dir.File("CARD/STARTUP.BIN"), BackupBeforeChange(&saved));
  ASSERT_TRUE(restored.ok()) << (restored.cancelled() ? "cancelled" : restored.failure().Text());
  EXPECT_EQ(ReadBytes(f.dir.File("CARD/STARTUP.BIN")), Bytes{0});
  EXPECT_EQ(ReadBytes(saved), Bytes{0x77});  // what the restore replaced can be restored in turn
  EXPECT_FALSE(Exists(made[0]));
}

TEST(StartupBackups, AWriteWhoseBackupFailsStopsWithTheReasonAndChangesNothing) {
  WriterFixture f;
  // The data folder's place is taken by a file: no backup folder can be made there.
  WriteFile(f.dir.File("data"), "");
  ScopedEnv dataHome(test::kDataFolderVariable, f.dir.File("data"));
  const StartupImageBuilder image = WordImage(Concat({{0x81}, LE32(kArea + 9), LE32(64)}));
  image.WriteTo(f.startup);
  std::string made;
  WriteRequest request;
  request.beforeStartupChange = BackupBeforeChange(&made);
  EXPECT_FALSE(WriteAndShow(f.startup, f.context, 0, request));
  ASSERT_EQ(f.ui.Numbers(), std::vector<int>{190});
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Warning);
  EXPECT_NE(f.ui.boxes[0].text.find(f.dir.File("data/ZabCompiler")), std::string::npos)
      << f.ui.boxes[0].text;
  EXPECT_EQ(ReadBytes(f.startup), image.bytes());
  EXPECT_TRUE(made.empty());

  // With a usable folder the same write goes through, after the copy of the old image is made.
  ScopedEnv usable(test::kDataFolderVariable, f.dir.File("usable"));
  f.ui.boxes.clear();
  ASSERT_TRUE(WriteAndShow(f.startup, f.context, 0, request));
  EXPECT_EQ(ReadBytes(made), image.bytes());
  EXPECT_NE(ReadBytes(f.startup), image.bytes());
}

}  // namespace
}  // namespace zab
