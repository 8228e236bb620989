// Every file operation of writing the ZM4 file fails in turn: the old ZM4 file stays whole, the
// failure is reported with message 108, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "ResolverTestSupport.h"
#include "fault/FailingFiles.h"

namespace zab {
namespace {

using namespace zab::test;

const std::string kSource = "<medit><block name=\"loop\"></medit>\n<jump adr=\"loop\">\n";
const std::string kOldZm4 = "old contents\n";
// The block's "<medit>" is at offset 0, which the robot's format writes as ten zeros.
const std::string kNewZm4 = "<medit><block name=\"loop\"></medit>\n<jump adr=\"0000000000\">\n";

size_t FilesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(ResolverEveryFaultTest, EachFailingStepKeepsTheOldZm4File) {
  int operations = 0;
  {
    TempDir dir;
    WriteFile(dir.File("prog.TXT"), kSource);
    WriteFile(dir.File("prog.ZM4"), kOldZm4);
    ScriptedUserInterface ui;
    CompileContext context(dir.File("ZabCompiler.ini"));
    context.ui = &ui;
    FailingFiles counting(0, false);
    ScopedOutputFiles scope(counting);
    ASSERT_TRUE(ShowIfFailed(*context.ui, ResolveBlockNames(context, dir.File("prog.TXT"))));
    EXPECT_EQ(ReadText(dir.File("prog.ZM4")), kNewZm4);
    operations = counting.calls;
  }
  ASSERT_GE(operations, 4);  // create, write, flush, close, rename
  for (int n = 1; n <= operations; ++n) {
    for (const bool sticky : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(n) + (sticky ? ", and every later one" : ""));
      TempDir dir;
      WriteFile(dir.File("prog.TXT"), kSource);
      WriteFile(dir.File("prog.ZM4"), kOldZm4);
      ScriptedUserInterface ui;
      CompileContext context(dir.File("ZabCompiler.ini"));
      context.ui = &ui;
      FailingFiles files(n, sticky);
      bool ok;
      {
        ScopedOutputFiles scope(files);
        ok = ShowIfFailed(*context.ui, ResolveBlockNames(context, dir.File("prog.TXT")));
      }
      const std::string now = ReadText(dir.File("prog.ZM4"));
      if (ok) {
        EXPECT_EQ(now, kNewZm4);
      } else {
        EXPECT_EQ(now, kOldZm4);
        EXPECT_EQ(ui.Numbers(), std::vector<int>{108});
      }
      EXPECT_EQ(ReadText(dir.File("prog.TXT")), kSource);
      // A temporary file whose removal itself failed is the one thing that may stay.
      if (!sticky) {
        EXPECT_EQ(FilesIn(dir.path()), 2u);
      }
    }
  }
}

}  // namespace
}  // namespace zab
