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

TEST_F(ResolverTest, FailingWriteKeepsTheOldZm4FileAndLeavesNoTemporaryFile) {
  WriteFile(zm4Path, "old program");
  WriteFile(textPath, kSource);
  context.ui = &ui;

  // Let writes fail part-way, as on a full disk: files may grow to 8 bytes only.
  struct rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = ResolveBlockNames(context, textPath);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].number, 108);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Error);
  EXPECT_EQ(ui.boxes[0].text, kWriteFailed + "\n" + zm4Path + "\n" + std::strerror(EFBIG));
  EXPECT_EQ(ReadText(zm4Path), "old program");
  EXPECT_EQ(ReadText(textPath), kSource);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"prog.TXT", "prog.ZM4"}));
}

TEST_F(ResolverTest, FolderThatCannotBeWrittenKeepsTheOldZm4File) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  WriteFile(zm4Path, "old program");
  WriteFile(textPath, kSource);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  context.ui = &ui;
  EXPECT_FALSE(ResolveBlockNames(context, textPath));
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);

  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].number, 108);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Error);
  EXPECT_EQ(ui.boxes[0].text, kWriteFailed + "\n" + zm4Path + "\n" + std::strerror(EACCES));
  EXPECT_EQ(ReadText(zm4Path), "old program");
  EXPECT_EQ(ReadText(textPath), kSource);
}

}  // namespace
}  // namespace zab::test
