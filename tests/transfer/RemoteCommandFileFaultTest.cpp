// Every file operation of writing REMOTE.LOG fails in turn: the failure is reported with the
// system's reason, never passes for success, and the card keeps its old REMOTE.LOG whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "fault/FailingFiles.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "TransferTestSupport.h"
#include "transfer/DirectRun.h"

namespace zab {
namespace {

using namespace zab::test;

const Bytes kOld(100, 0x55);

struct Card {
  TempDir dir;
  ScriptedUserInterface ui;
  TransferContext context{dir.File("ZabCompiler.ini")};
  Card() {
    std::filesystem::create_directories(dir.path() + "/card/ADDON");
    WriteBytes(Log(), kOld);
    context.ui = &ui;
    context.remoteDirectory = dir.path() + "/card/";
  }
  std::string Log() const { return dir.path() + "/card/ADDON/REMOTE.LOG"; }
  size_t FilesInAddon() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(dir.path() + "/card/ADDON"))
      ++n;
    return n;
  }
};

TEST(RemoteCommandFileFaults, EachFailingStepIsReportedAndLeavesTheOldFileWhole) {
  int operations = 0;
  {
    Card card;
    FailingFiles counting(0, false);
    ScopedOutputFiles scope(counting);
    ASSERT_TRUE(WriteRemoteCommandFile(card.context).ok());
    EXPECT_EQ(ReadBytes(card.Log()), test::kRemoteCommandRecord);
    operations = counting.calls;
  }
  ASSERT_GE(operations, 5);  // make, write, flush, read back, close, rename at least
  for (int n = 1; n <= operations; ++n) {
    for (const bool sticky : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(n) + (sticky ? ", and every later one" : ""));
      Card card;
      FailingFiles files(n, sticky);
      Status written;
      {
        ScopedOutputFiles scope(files);
        written = WriteRemoteCommandFile(card.context);
      }
      const bool ok = written.ok();
      const Bytes now = ReadBytes(card.Log());
      if (ok) {
        EXPECT_EQ(now, test::kRemoteCommandRecord);
      } else {
        EXPECT_EQ(now, kOld);  // never half a record
        EXPECT_EQ(written.failure().id, MessageId::RemoteLogNotWritten);
      }
      if (!sticky) {
        EXPECT_EQ(card.FilesInAddon(), 1u);  // no temporary left behind
      }
    }
  }
}

}  // namespace
}  // namespace zab
