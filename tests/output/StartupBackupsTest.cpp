// Backups of STARTUP.BIN in the user's data folder, and the writer stopping when none can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "fault/FailingFiles.h"
#include "output/ImageWriterTestSupport.h"
#include "output/StartupBackups.h"
#include "platform/Volumes.h"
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
    std::string made;
    const Status backedUp = BackUpStartupImage(dir.File(card + "/STARTUP.BIN"), made);
    EXPECT_TRUE(backedUp.ok()) << (backedUp.ok() ? "" : backedUp.failure().Text());
    return made;
  }
};

std::vector<std::string> PathsOf(const std::vector<StartupBackup>& backups,
                                 const std::string& card) {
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
  // backup-<12 digits>_CARD_A_STARTUP.BIN: 19 characters before the card folder's name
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
  const Status restored =
      RestoreBackup(made[0], f.dir.File("CARD/STARTUP.BIN"), BackupBeforeChange(&saved));
  ASSERT_TRUE(restored.ok()) << (restored.cancelled() ? "cancelled" : restored.failure().Text());
  EXPECT_EQ(ReadBytes(f.dir.File("CARD/STARTUP.BIN")), Bytes{0});
  EXPECT_EQ(ReadBytes(saved), Bytes{0x77});  // what the restore replaced can be restored in turn
  EXPECT_TRUE(Exists(made[0])) << "the backup being restored is never pruned by that restore";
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

// Tells the C library to read TZ again (it keeps the zone it read first until told).
void ReadTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// The time zone in force for local times while it lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) : env_("TZ", zone) { ReadTimeZone(); }

 private:
  struct ReadAgain {
    ~ReadAgain() { ReadTimeZone(); }
  } readAgain_;  // destroyed last: once TZ is as it was
  ScopedEnv env_;
};

TEST(StartupBackups, TheBackupJustTakenSurvivesAClockThatWentBackAndAFutureDatedOldName) {
  BackupFixture f;
  std::vector<std::string> made;
  {
    // Taken east of Greenwich, where the local time is 14 hours ahead of the next zone.
    ScopedTimeZone east("JST-9");
    for (uint8_t i = 0; i < kBackupsKeptPerCard; ++i) made.push_back(f.BackUp("CARD", {i}));
  }
  {
    // The same moment an hour later reads 14 hours earlier here.
    ScopedTimeZone west("EST5");
    made.push_back(f.BackUp("CARD", {0x40}));
  }
  EXPECT_TRUE(Exists(made.back())) << "the backup just taken was pruned";
  EXPECT_EQ(ReadBytes(made.back()), Bytes{0x40});
  EXPECT_FALSE(Exists(made[0])) << "the first one taken goes";
  EXPECT_EQ(PathsOf(ListBackups(), "CARD"), std::vector<std::string>(made.begin() + 1, made.end()));

  // A backup under the old name form, dated far ahead, counts as older than every numbered one:
  // it is listed, and goes first.
  const std::string planted = f.Folder() + "/20991231-235959-999_CARD_STARTUP.BIN";
  WriteBytes(planted, {0x99});
  auto listed = PathsOf(ListBackups(), "CARD");
  ASSERT_EQ(listed.size(), 21u);
  EXPECT_EQ(listed.front(), planted);
  const std::string next = f.BackUp("CARD", {0x41});
  EXPECT_FALSE(Exists(planted));
  std::vector<std::string> expected(made.begin() + 2, made.end());
  expected.push_back(next);
  EXPECT_EQ(PathsOf(ListBackups(), "CARD"), expected);
}

TEST(StartupBackups, OldNamesWhoseCardStartsWithDigitsAreNotTakenForNumberedOnes) {
  BackupFixture f;
  std::filesystem::create_directories(f.Folder());
  const struct {
    const char* name;
    const char* card;
  } old[] = {
      {"20240101-120000-000_000000000042_STARTUP.BIN", "000000000042"},
      {"20240101-120000-001__7_STARTUP.BIN", "_7"},
      {"20240101-120000-002_root_STARTUP.BIN", "root"},
  };
  for (const auto& o : old) WriteBytes(f.Folder() + "/" + o.name, {1});
  const std::string made = f.BackUp("000000000042", {2});
  const auto backups = ListBackups();
  ASSERT_EQ(backups.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(backups[i].path, f.Folder() + "/" + old[i].name);
    EXPECT_EQ(backups[i].card, old[i].card);
  }
  EXPECT_EQ(backups[3].path, made);
  EXPECT_EQ(backups[3].card, "000000000042");
}

TEST(StartupBackups, RestoringTheOldestBackupKeepsIt) {
  BackupFixture f;
  std::vector<std::string> made;
  for (uint8_t i = 0; i < kBackupsKeptPerCard; ++i) made.push_back(f.BackUp("CARD", {i}));
  WriteBytes(f.dir.File("CARD/STARTUP.BIN"), {0x77});
  std::string saved;
  // Named another way than the listing names it.
  const std::string other = f.dir.File("data/ZabCompiler/../ZabCompiler/backups/") +
                            std::filesystem::path(made[0]).filename().string();
  ASSERT_TRUE(
      RestoreBackup(other, f.dir.File("CARD/STARTUP.BIN"), BackupBeforeChange(&saved)).ok());
  EXPECT_EQ(ReadBytes(f.dir.File("CARD/STARTUP.BIN")), Bytes{0});
  EXPECT_EQ(ReadBytes(made[0]), Bytes{0});
  EXPECT_EQ(ReadBytes(saved), Bytes{0x77});
  EXPECT_FALSE(Exists(made[1])) << "the next oldest goes instead";
  EXPECT_EQ(PathsOf(ListBackups(), "CARD").size(), static_cast<size_t>(kBackupsKeptPerCard));
}

TEST(StartupBackups, ARestoreIntoTheBackupFolderIsRefusedWithEveryFileAsItWas) {
  BackupFixture f;
  const std::string backup = f.BackUp("CARD", {1, 2});
  WriteBytes(f.dir.File("CARD/STARTUP.BIN"), {3});
  // The arguments swapped, another file of the folder, and (where the system makes links) the
  // backup named through a link to the folder.
  std::vector<std::string> targets{backup, f.Folder() + "/STARTUP.BIN"};
  std::error_code linkFailed;
  std::filesystem::create_directory_symlink(f.Folder(), f.dir.File("link"), linkFailed);
  if (!linkFailed) {
    targets.push_back(f.dir.File("link/") + std::filesystem::path(backup).filename().string());
  }
  for (const std::string& target : targets) {
    std::string saved;
    const Status status =
        RestoreBackup(f.dir.File("CARD/STARTUP.BIN"), target, BackupBeforeChange(&saved));
    ASSERT_FALSE(status.ok()) << target;
    ASSERT_FALSE(status.cancelled());
    EXPECT_EQ(status.failure().Number(), 204) << target;
    EXPECT_EQ(status.failure().icon, Icon::Error);
    EXPECT_EQ(ReadBytes(backup), (Bytes{1, 2}));
    EXPECT_EQ(ReadBytes(f.dir.File("CARD/STARTUP.BIN")), Bytes{3});
    EXPECT_EQ(Entries(f.Folder()),
              std::set<std::string>{std::filesystem::path(backup).filename().string()});
    EXPECT_TRUE(saved.empty());
  }
}

// Twenty writes that fail on a full card after their backup: no backup of an unchanged image is
// left, and the backups taken before are all still there.
TEST(StartupBackups, FailedWritesLeaveNoBackupAndPushNoneOut) {
  WriterFixture f;
  ScopedEnv dataHome(test::kDataFolderVariable, f.dir.File("data"));
  const StartupImageBuilder image = WordImage(Concat({{0x81}, LE32(kArea + 9), LE32(64)}));
  image.WriteTo(f.startup);
  std::vector<std::string> before;
  for (int i = 0; i < kBackupsKeptPerCard; ++i) {
    std::string made;
    const Status backedUp = BackUpStartupImage(f.startup, made);
    ASSERT_TRUE(backedUp.ok()) << (backedUp.ok() ? "" : backedUp.failure().Text());
    before.push_back(made);
  }
  const std::string folder = f.dir.File("data/ZabCompiler/backups");
  const auto kept = Entries(folder);
  for (int i = 0; i < kBackupsKeptPerCard; ++i) {
    FailingFiles files(FailingFiles::Op::WriteAt, 1);
    files.onlyNamed = f.startup;  // the card's file, not the backups
    ScopedOutputFiles scope(files);
    std::string made;
    WriteRequest request;
    BackUpAroundWrite(request, &made);
    ASSERT_FALSE(WriteImage(f.startup, f.context, 0, request).ok());
    ASSERT_EQ(ReadBytes(f.startup), image.bytes());
    EXPECT_TRUE(made.empty() || !Exists(made)) << made;
  }
  EXPECT_EQ(Entries(folder), kept);
}

// The number is claimed by creating the name exclusively: a name already taken, even by
// something that is no backup, is passed over for the next number, and nothing is overwritten.
TEST(StartupBackups, ANumberAlreadyTakenIsPassedOver) {
  BackupFixture f;
  std::filesystem::create_directories(f.Folder() + "/backup-000000000001_CARD_STARTUP.BIN");
  const std::string made = f.BackUp("CARD", {4});
  EXPECT_EQ(made, f.Folder() + "/backup-000000000002_CARD_STARTUP.BIN");
  EXPECT_TRUE(std::filesystem::is_directory(f.Folder() + "/backup-000000000001_CARD_STARTUP.BIN"));
  EXPECT_EQ(f.BackUp("OTHER", {5}), f.Folder() + "/backup-000000000003_OTHER_STARTUP.BIN");
}

// A restore whose rename the card refuses leaves the image as it was, and no copy of it behind.
TEST(StartupBackups, ARestoreThatFailsLeavesNoBackupOfTheUnchangedImage) {
  BackupFixture f;
  std::vector<std::string> made;
  for (uint8_t i = 0; i < kBackupsKeptPerCard; ++i) made.push_back(f.BackUp("CARD", {i}));
  const std::string startup = f.dir.File("CARD/STARTUP.BIN");
  WriteBytes(startup, {0x77});
  const auto kept = Entries(f.Folder());
  FailingFiles files(FailingFiles::Op::Rename, 1);
  files.onlyNamed = startup;
  ScopedOutputFiles scope(files);
  std::string saved;
  const BackupHooks hooks = BackupAroundChange(&saved);
  const Status restored = RestoreBackup(made[5], startup, hooks.before, hooks.after);
  ASSERT_FALSE(restored.ok());
  ASSERT_FALSE(restored.cancelled());
  EXPECT_EQ(restored.failure().Number(), 198);
  EXPECT_EQ(ReadBytes(startup), Bytes{0x77});
  EXPECT_TRUE(saved.empty()) << saved;
  EXPECT_EQ(Entries(f.Folder()), kept);
}

// A card at a drive's root is known by its volume wherever it is seen; "root" backups taken there
// before still belong to it.
TEST(StartupBackups, ACardAtADrivesRootIsNamedByItsVolume) {
#ifdef _WIN32
  const std::optional<uint32_t> serial = VolumeSerialNumber("C:\\");
  ASSERT_TRUE(serial.has_value()) << "the system drive has a serial number";
  char name[16];
  std::snprintf(name, sizeof name, "vol-%08X", static_cast<unsigned>(*serial));
  for (const char* path : {"C:\\STARTUP.BIN", "c:/STARTUP.BIN", "C:\\.\\STARTUP.BIN"}) {
    EXPECT_EQ(CardNameOf(path), name) << path;
    EXPECT_EQ(CardNamesOf(path), (std::vector<std::string>{name, "root"})) << path;
  }
  EXPECT_EQ(VolumeSerialNumber("C:/"), serial);
#else
  EXPECT_FALSE(VolumeSerialNumber("/").has_value());
  EXPECT_EQ(CardNameOf("/STARTUP.BIN"), "root");
  EXPECT_EQ(CardNamesOf("/STARTUP.BIN"), std::vector<std::string>{"root"});
#endif
  EXPECT_EQ(CardNamesOf("/media/CARD/STARTUP.BIN"), std::vector<std::string>{"CARD"});
}

}  // namespace
}  // namespace zab
