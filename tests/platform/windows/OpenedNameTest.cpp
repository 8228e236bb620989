// The names Windows really opens, and a drive letter alone as the drive's root.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/FileIdentity.h"
#include "platform/Paths.h"
#include "platform/windows/Wide.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

TEST(OpenedName, TrailingDotsAndBlanksAreDroppedAsTheSystemDropsThem) {
  TempDir dir;
  WriteFile(dir.File("STARTUP.BIN"), "image");
  const struct {
    std::string written, opened;  // last components
  } cases[] = {
      {"STARTUP.BIN..", "STARTUP.BIN"},  {"STARTUP.BIN ", "STARTUP.BIN"},
      {"STARTUP.BIN. .", "STARTUP.BIN"}, {"STARTUP.BIN", "STARTUP.BIN"},
      {"NEW.BIN. ", "NEW.BIN"},          {"..", ".."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(OpenedName(dir.File(c.written))), c.opened) << c.written;
  }
  // The system agrees: each spelling opens the one file.
  EXPECT_TRUE(IsSameFile(dir.File("STARTUP.BIN.."), dir.File("STARTUP.BIN")));
  EXPECT_TRUE(IsSameFile(dir.File("STARTUP.BIN "), dir.File("STARTUP.BIN")));

  // A short name, where the file system gives one, stands for the long one.
  std::wstring shortName(MAX_PATH, L'\0');
  const DWORD n =
      GetShortPathNameW(win::Widen(dir.File("STARTUP.BIN")).c_str(), shortName.data(), MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    shortName.resize(n);
    EXPECT_EQ(FileNameOf(OpenedName(win::Narrow(shortName))), "STARTUP.BIN");
  }
}

TEST(FolderNamed, ADriveLetterAloneIsTheDrivesRoot) {
  EXPECT_EQ(FolderNamed("E:"), "E:/");
  EXPECT_EQ(FolderNamed("e:"), "e:/");
  EXPECT_EQ(FolderNamed("E:/"), "E:/");
  EXPECT_EQ(FolderNamed("E:\\card"), "E:\\card");
  EXPECT_EQ(FolderNamed("card"), "card");
}

}  // namespace
}  // namespace zab::test
