// The Windows file layer on real files: which names lead to one file, the read-only attribute as
// a refusal, folders made with either separator, and the per-user folders from the environment.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/FileReasons.h"
#include "platform/Files.h"
#include "platform/MakeFolders.h"
#include "platform/UserFolders.h"
#include "platform/windows/Wide.h"
#include "support/SystemErrors.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

// A folder name outside ASCII, as UTF-8 bytes, so that the fixture's paths must survive the
// layer's conversion to wide characters.
const std::string kJapanese = "\xE3\x83\xAD\xE3\x83\x9C\xE3\x83\x83\xE3\x83\x88";  // ロボット

DWORD Attributes(const std::string& path) { return GetFileAttributesW(win::Widen(path).c_str()); }

// Each test starts in a fresh temporary folder holding the named folder with A.ZM4, B.ZM4 of the
// same contents, and hard.BIN, a second name for A.ZM4.
struct WindowsFiles : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    ASSERT_TRUE(MakeFolders(dir.File(kJapanese), 0777).ok());
    WriteFile(dir.File(kJapanese + "/A.ZM4"), "a");
    WriteFile(dir.File(kJapanese + "/B.ZM4"), "a");  // same bytes, another file
    // CreateHardLinkW takes the new name first and the existing file second, so hard.BIN is one
    // more name of A.ZM4, not a copy.
    ASSERT_TRUE(CreateHardLinkW(win::Widen(dir.File(kJapanese + "/hard.BIN")).c_str(),
                                win::Widen(dir.File(kJapanese + "/A.ZM4")).c_str(), nullptr));
  }
  std::string In(const std::string& name) const { return dir.File(kJapanese + "/" + name); }
};

TEST_F(WindowsFiles, SameFileByVolumeAndIndexNotByContentsOrSpelling) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {In("A.ZM4"), In("A.ZM4"), true},
      {In("A.ZM4"), In("hard.BIN"), true},
      {In("a.zm4"), In("A.ZM4"), true},  // the file system ignores case
      {dir.File(kJapanese + "\\..\\" + kJapanese + "\\A.ZM4"), In("A.ZM4"), true},
      {In("A.ZM4"), In("B.ZM4"), false},
      {In("A.ZM4"), In("missing.BIN"), false},
      {In("A.ZM4"), "", false},
  };
  // A.ZM4 is reached through a hard link, another case and a detour through .. with backslashes;
  // B.ZM4 with equal bytes, a missing file and an empty path match nothing.
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(WindowsFiles, TheReadOnlyAttributeRefusesWritingAndStays) {
  ASSERT_TRUE(SetFileAttributesW(win::Widen(In("B.ZM4")).c_str(), FILE_ATTRIBUTE_READONLY));
  // A writable file and a file that does not yet exist both give 0; only the read-only file and
  // the folder are refused.
  EXPECT_EQ(test::ErrorCode(CheckWritable(In("A.ZM4"))), 0);
  EXPECT_EQ(test::ErrorCode(CheckWritable(In("missing.BIN"))), 0);
  EXPECT_EQ(test::ErrorCode(CheckWritable(In("B.ZM4"))), EACCES);
  EXPECT_EQ(test::ErrorCode(CheckWritable(dir.File(kJapanese))), EISDIR);

  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(test::ErrorCode(ReplaceWholeFile(In("B.ZM4"), data, sizeof data)), EACCES);
  EXPECT_EQ(ReadText(In("B.ZM4")), "a");
  EXPECT_TRUE(Attributes(In("B.ZM4")) & FILE_ATTRIBUTE_READONLY);
  // Clears the attribute so the temporary folder can be removed; only EXPECTs follow the ASSERT
  // that set it, so this line is always reached once the attribute is set.
  SetFileAttributesW(win::Widen(In("B.ZM4")).c_str(), FILE_ATTRIBUTE_NORMAL);  // for the clean-up
}

// A sharing violation and a read-only refusal both carry errno EACCES, so the class given by
// ClassOfFileError cannot rest on errno alone.
TEST_F(WindowsFiles, AFileHeldOpenElsewhereIsInUseNotDeniedThoughErrnoSaysEacces) {
  // Another program holds the file open and shares it with no one.
  HANDLE held = CreateFileW(win::Widen(In("B.ZM4")).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const SystemResult<FileHandle> opened = FileHandle::OpenForPatch(In("B.ZM4"));
  // The holding handle is closed before any assertion on the result can end the test, so the file
  // is free again for the rest of it.
  CloseHandle(held);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, EACCES);  // the English words stay the runtime's
  EXPECT_EQ(opened.error().systemCode, static_cast<long>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ClassOfFileError(opened.error()), FileErrorClass::InUse);

  // Where the file itself refuses (the read-only attribute), it is denied.
  ASSERT_TRUE(SetFileAttributesW(win::Widen(In("B.ZM4")).c_str(), FILE_ATTRIBUTE_READONLY));
  // The status is kept and the attribute cleared before the ASSERT, so a failing check still
  // leaves B.ZM4 deletable.
  const SystemStatus readOnly = CheckWritable(In("B.ZM4"));
  SetFileAttributesW(win::Widen(In("B.ZM4")).c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_FALSE(readOnly.ok());
  EXPECT_EQ(ClassOfFileError(readOnly.error()), FileErrorClass::AccessDenied);
  const SystemResult<FileHandle> missing = FileHandle::OpenForPatch(In("missing.BIN"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(ClassOfFileError(missing.error()), FileErrorClass::NotFound);
}

TEST_F(WindowsFiles, MakeFoldersTakesBothSeparatorsAndReportsAFileInTheWay) {
  // In joins with a forward slash, so this path mixes both separators and needs three new folders
  // made in one call.
  const std::string deep = In("x\\y/" + kJapanese);
  ASSERT_TRUE(MakeFolders(deep, 0700).ok());
  EXPECT_TRUE(Attributes(deep) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(MakeFolders(deep, 0700).ok());  // already there

  // A file standing where a folder is needed on the way must fail; only that some error code is
  // given is required here.
  EXPECT_NE(test::ErrorCode(MakeFolders(In("A.ZM4/sub"), 0700)), 0);
  EXPECT_EQ(test::ErrorCode(MakeFolders(In("A.ZM4"), 0700)), ENOTDIR);
}

TEST(WindowsUserFolders, SettingsInAppDataAndDataInLocalAppData) {
  const struct {
    std::optional<std::string> appData, localAppData;
    std::string config, data;
  } cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Local",
       "C:/Users/u/AppData/Roaming/ZabCompiler", "C:/Users/u/AppData/Local/ZabCompiler"},
      {"D:/roam/", "D:/local\\", "D:/roam/ZabCompiler", "D:/local/ZabCompiler"},
      {"\\\\server\\share\\" + kJapanese, "E:\\" + kJapanese,
       "//server/share/" + kJapanese + "/ZabCompiler", "E:/" + kJapanese + "/ZabCompiler"},
  };
  // Each value gets ZabCompiler appended, its backslashes turned into forward slashes and a
  // trailing separator dropped; a UNC share keeps its two leading slashes.
  for (const auto& c : cases) {
    ScopedEnv roaming("APPDATA", c.appData);
    ScopedEnv local("LOCALAPPDATA", c.localAppData);
    EXPECT_EQ(UserConfigFolder(), c.config) << c.appData.value_or("<unset>");
    EXPECT_EQ(DataFolder(), c.data) << c.localAppData.value_or("<unset>");
  }
  // A relative or missing local folder is not used; the shell's answer is absolute either way.
  ScopedEnv roaming("APPDATA", "C:\\roam");
  // A relative LOCALAPPDATA is not built on, yet DataFolder's answer must still be absolute.
  ScopedEnv local("LOCALAPPDATA", "relative");
  const std::string data = DataFolder();
  EXPECT_NE(data, "relative/ZabCompiler");
  // The size check keeps data[1] and the two-character compare within the string; absolute here
  // means a drive letter with its colon or a path opening with two slashes.
  ASSERT_GE(data.size(), 3u);
  EXPECT_TRUE(data[1] == ':' || data.compare(0, 2, "//") == 0) << data;
}

}  // namespace
}  // namespace zab::test
