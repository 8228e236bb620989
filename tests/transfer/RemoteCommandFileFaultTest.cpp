// Every file operation of writing REMOTE.LOG fails in turn: the failure is reported with the
// system's reason and never passes for success.
#include <gtest/gtest.h>

#include <filesystem>

#include "fault/FailingFiles.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/DirectRun.h"

namespace zab {
namespace {

using namespace zab::test;

const Bytes kRecord = {0xFE, 0xFF, 0x88, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(RemoteCommandFileFaults, EachFailingStepIsReportedAndOnlySuccessLeavesTheRecord) {
  for (int n = 0; n <= 3; ++n) {  // 0: nothing fails; then open, write, close
    SCOPED_TRACE("failing operation " + std::to_string(n));
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/card/ADDON");
    WriteBytes(dir.path() + "/card/ADDON/REMOTE.LOG", Bytes(100, 0x55));
    ScriptedUserInterface ui;
    CompileContext context(dir.File("ZabCompiler.ini"));
    context.ui = &ui;
    context.remoteDirectory = dir.path() + "/card/";
    FailingFiles files(n, false);
    std::string reason;
    bool ok;
    {
      ScopedOutputFiles scope(files);
      ok = WriteRemoteCommandFile(context, &reason);
    }
    // Open, write, close; a failed open tries nothing more, a failed write still closes.
    EXPECT_EQ(files.calls, n == 1 ? 1 : 3);
    EXPECT_EQ(ok, n == 0);
    if (ok) {
      EXPECT_EQ(ReadBytes(dir.path() + "/card/ADDON/REMOTE.LOG"), kRecord);
    } else {
      EXPECT_EQ(reason, n == 2 ? "No space left on device" : "Input/output error");
    }
  }
}

}  // namespace
}  // namespace zab
