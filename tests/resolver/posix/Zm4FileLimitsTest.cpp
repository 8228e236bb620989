// Writing the ZM4 file when the system refuses part-way: a file size limit and a folder without
// write permission, both set up with POSIX calls (the Windows suite leaves this file out).
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>

#include "../ResolverTestSupport.h"
#include "../Zm4FileTestSupport.h"

namespace zab::test {
namespace {

// An old ZM4 file beside the text source, and what a refused write must leave of them.
class Zm4FileLimits : public ResolverTest {
 protected:
  Zm4FileLimits() {
    WriteFile(zm4Path, "old program");
    WriteFile(textPath, kSource);
    context.ui = &ui;
  }

  // One box 108 that names the ZM4 file with the system's reason, and both files as they were.
  void ExpectRefusedAndKept(int error) {
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].number, 108);
    EXPECT_EQ(ui.boxes[0].icon, Icon::Error);
    EXPECT_EQ(ui.boxes[0].text, kWriteFailed + "\n" + zm4Path + "\n" + std::strerror(error));
    EXPECT_EQ(ReadText(zm4Path), "old program");
    EXPECT_EQ(ReadText(textPath), kSource);
  }
};

TEST_F(Zm4FileLimits, FailingWriteKeepsTheOldZm4FileAndLeavesNoTemporaryFile) {
  // Let writes fail part-way, as on a full disk: files may grow to 8 bytes only.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = ShowIfFailed(*context.ui, ResolveBlockNames(context, textPath));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  ExpectRefusedAndKept(EFBIG);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"prog.TXT", "prog.ZM4"}));
}

TEST_F(Zm4FileLimits, FolderThatCannotBeWrittenKeepsTheOldZm4File) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(ShowIfFailed(*context.ui, ResolveBlockNames(context, textPath)));
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);

  ExpectRefusedAndKept(EACCES);
}

}  // namespace
}  // namespace zab::test
