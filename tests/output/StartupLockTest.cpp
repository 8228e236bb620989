// A write into STARTUP.BIN while another process holds the image's lock: it waits, showing that
// it waits, and then writes into the image the other left, or refuses with message 201 and
// leaves the file as it was. The stale temporaries of killed writers go under the lock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>

#include "output/ImageWriterTestSupport.h"
#include "output/StartupBackups.h"
#include "output/StartupLock.h"
#include "support/LockHolder.h"

namespace zab {
namespace {

using namespace zab::test;
using std::chrono::milliseconds;

ZAB_TEST_LOCK_HOLDER("zab_tests_output")

// The scripted prompter that also records the wait: the detail lines, the progress calls, and a
// Cancel pressed at the n-th look at the progress display (0: never).
class WaitingUserInterface : public ScriptedUserInterface {
 public:
  void ShowDetail(const std::string& line) override { details.push_back(line); }
  void Progress(const std::string& label, long long, long long total) override {
    ++progressCalls;
    progressLabel = label;
    progressTotal = total;
  }
  void ProgressDone() override { ++progressDone; }
  bool ProgressCancelled() override { return cancelAt > 0 && ++looks >= cancelAt; }

  std::vector<std::string> details;
  std::string progressLabel;
  long long progressTotal = 0;
  int progressCalls = 0;
  int progressDone = 0;
  int cancelAt = 0;
  int looks = 0;
};

constexpr int32_t kBase = 0x30028;  // behind the dispatch area, inside the file below
const char kWaitLine[] =
    "他のプログラムがSTARTUP.BINを使用中のため、終わるまで待っています(最大10秒)。";

struct LockedImage {
  WriterFixture f;
  WaitingUserInterface ui;
  Bytes before = Bytes(0x30040, 0xEE);
  LockedImage() {
    f.context.ui = &ui;
    WriteBytes(f.startup, before);
  }
  Bytes Patched() const {
    Bytes after = before;
    const Bytes image = SmallImageAt(kBase);
    std::copy(image.begin(), image.end(), after.begin() + kBase);
    return after;
  }
  Status Write(milliseconds wait) {
    WriteRequest request;
    request.lockWait = wait;
    return WriteImage(f.startup, f.context, kBase, request);
  }
};

TEST(StartupLock, AWriteWaitsForTheHolderThenRefusesWith201AndChangesNothing) {
  LockedImage t;
  LockHolder holder(kLockHolderProgram, t.f.startup, milliseconds(1500));
  ASSERT_TRUE(holder.started());
  const auto start = std::chrono::steady_clock::now();
  const Status status = t.Write(milliseconds(400));
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(status.ok());
  ASSERT_FALSE(status.cancelled());
  EXPECT_EQ(status.failure().Number(), 201);
  EXPECT_EQ(status.failure().icon, Icon::Warning);
  EXPECT_EQ(status.failure().Text(),
            "STARTUP.BINは他のプログラムが使用中のため書き込めません。\n" + t.f.startup);
  EXPECT_GE(waited, milliseconds(400));
  EXPECT_LT(waited, milliseconds(1200));  // given up long before the holder ends
  EXPECT_EQ(ReadBytes(t.f.startup), t.before);
  // Shown while it waited: one line, and a busy progress display that was taken down again.
  EXPECT_EQ(t.ui.details,
            std::vector<std::string>{
                "他のプログラムがSTARTUP.BINを使用中のため、終わるまで待っています(最大1秒)。"});
  EXPECT_GE(t.ui.progressCalls, 2);
  EXPECT_LT(t.ui.progressTotal, 0);
  EXPECT_EQ(t.ui.progressDone, 1);
  EXPECT_EQ(holder.Join(), 0);
}

TEST(StartupLock, ALockGivenUpDuringTheWaitLetsTheWriteThrough) {
  LockedImage t;
  std::optional<LockHolder> holder;
  holder.emplace(kLockHolderProgram, t.f.startup, milliseconds(600));
  ASSERT_TRUE(holder->started());
  const auto start = std::chrono::steady_clock::now();
  const Status status = t.Write(kStartupLockWait);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(status.ok()) << (status.cancelled() ? "cancelled" : status.failure().Text());
  EXPECT_GE(waited, milliseconds(200));
  EXPECT_EQ(ReadBytes(t.f.startup), t.Patched());
  EXPECT_EQ(t.ui.details, std::vector<std::string>{kWaitLine});
  EXPECT_EQ(t.ui.progressDone, 1);
  EXPECT_EQ(holder->Join(), 0);

  // Nobody holds it now: no wait, nothing shown.
  LockedImage again;
  ASSERT_TRUE(again.Write(kStartupLockWait).ok());
  EXPECT_TRUE(again.ui.details.empty());
  EXPECT_EQ(again.ui.progressCalls, 0);
  EXPECT_EQ(ReadBytes(again.f.startup), again.Patched());
}

TEST(StartupLock, CancelInTheProgressDisplayStopsTheWaitAndChangesNothing) {
  LockedImage t;
  t.ui.cancelAt = 3;
  LockHolder holder(kLockHolderProgram, t.f.startup, milliseconds(800));
  ASSERT_TRUE(holder.started());
  const Status status = t.Write(kStartupLockWait);
  EXPECT_TRUE(status.cancelled());
  EXPECT_EQ(t.ui.looks, 3);
  EXPECT_EQ(t.ui.progressDone, 1);
  EXPECT_EQ(ReadBytes(t.f.startup), t.before);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(StartupLock, ADryRunNeitherWaitsNorLocks) {
  LockedImage t;
  LockHolder holder(kLockHolderProgram, t.f.startup, milliseconds(800));
  ASSERT_TRUE(holder.started());
  WriteRequest request;
  request.dryRun = true;
  request.lockWait = milliseconds(5000);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteImage(t.f.startup, t.f.context, kBase, request).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(500));
  EXPECT_TRUE(t.ui.details.empty());
  EXPECT_EQ(ReadBytes(t.f.startup), t.before);
}

TEST(StartupLock, RestoreWaitsForTheHolderToo) {
  LockedImage t;
  const std::string backup = t.f.dir.File("backup.bin");
  WriteBytes(backup, Bytes{1, 2, 3});
  LockHolder holder(kLockHolderProgram, t.f.startup, milliseconds(1500));
  ASSERT_TRUE(holder.started());
  // Stopped by Cancel once the wait shows: the restore waited rather than replacing the image
  // under the holder.
  t.ui.cancelAt = 2;
  const Status status = RestoreBackup(backup, t.f.startup, {}, {}, &t.ui);
  EXPECT_TRUE(status.cancelled());
  EXPECT_EQ(t.ui.details, std::vector<std::string>{kWaitLine});
  EXPECT_EQ(ReadBytes(t.f.startup), t.before);
}

// What ReplaceWholeFile names its temporaries for STARTUP.BIN: "." + the name + "." + six letters
// or digits. A writer killed between making one and renaming it leaves it behind.
TEST(StartupLock, StaleTemporariesOfTheImageGoUnderTheLockAndNothingElse) {
  const char* const ours[] = {".STARTUP.BIN.a1B2c3", ".STARTUP.BIN.zzzzzz", ".STARTUP.BIN.000000"};
  const char* const notOurs[] = {
      ".STARTUP.BIN.abcde",    // five
      ".STARTUP.BIN.abcdefg",  // seven
      ".STARTUP.BIN.ab-cde",   // not a letter or digit
      "STARTUP.BIN.abcdef",    // no leading dot
      ".OTHER.BIN.abcdef",     // another file's
      ".STARTUP.BIN~abcdef",  ".STARTUP.BIN.abcdef.bak", "..STARTUP.BIN.abcdef",
  };
  for (const bool restore : {false, true}) {
    LockedImage t;
    for (const char* name : ours) WriteFile(t.f.dir.File(name), "stale");
    for (const char* name : notOurs) WriteFile(t.f.dir.File(name), "keep");
    // A folder of our pattern is nothing a writer makes.
    std::filesystem::create_directory(FsPath(t.f.dir.File(".STARTUP.BIN.dir123")));
    if (restore) {
      const std::string backup = t.f.dir.File("backup.bin");
      WriteBytes(backup, Bytes{1, 2, 3});
      ASSERT_TRUE(RestoreBackup(backup, t.f.startup).ok());
      EXPECT_EQ(ReadBytes(t.f.startup), (Bytes{1, 2, 3}));
    } else {
      ASSERT_TRUE(t.Write(kStartupLockWait).ok());
    }
    const std::set<std::string> entries = Entries(t.f.dir.path());
    for (const char* name : ours) EXPECT_EQ(entries.count(name), 0u) << name;
    for (const char* name : notOurs) EXPECT_EQ(entries.count(name), 1u) << name;
    EXPECT_EQ(entries.count(".STARTUP.BIN.dir123"), 1u);
  }

  // A dry run changes no file: not even a stale one.
  LockedImage t;
  WriteFile(t.f.dir.File(ours[0]), "stale");
  WriteRequest request;
  request.dryRun = true;
  ASSERT_TRUE(WriteImage(t.f.startup, t.f.context, kBase, request).ok());
  EXPECT_TRUE(Exists(t.f.dir.File(ours[0])));
}

}  // namespace
}  // namespace zab
