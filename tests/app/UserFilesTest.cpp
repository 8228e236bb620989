// Where the settings file and the recognition-word list are found: a named settings file, a
// portable copy beside the executable, or the user's own folder, which is made only when a
// setting is first saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/UserFiles.h"
#include "output/OutputContext.h"
#include "output/RecognitionWords.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/TransferContext.h"

namespace zab::test {
namespace {

class UserFilesTest : public ::testing::Test {
 protected:
  UserFilesTest() {
    std::filesystem::create_directories(exe);
    std::filesystem::create_directories(dir.File("named"));
  }
  TempDir dir;
  std::string exe = dir.File("bin");
  std::string user = dir.File("home/.config/ZabCompiler");
};

TEST_F(UserFilesTest, NamedFileThenPortableCopyThenTheUsersFolder) {
  using Folders = std::vector<std::string>;
  // Named on the command line: used as it is, its folder searched first for the list.
  UserFiles named = LocateUserFiles(dir.File("named/my.ini"), exe, user);
  EXPECT_EQ(named.settingsPath, dir.File("named/my.ini"));
  EXPECT_FALSE(named.makeSettingsFolder);
  EXPECT_EQ(named.listFolders, (Folders{dir.File("named"), exe, user}));

  // No copy beside the executable: the user's own, made when first saved.
  UserFiles own = LocateUserFiles("", exe, user);
  EXPECT_EQ(own.settingsPath, user + "/ZabCompiler.ini");
  EXPECT_TRUE(own.makeSettingsFolder);
  EXPECT_EQ(own.listFolders, (Folders{exe, user}));

  // A copy beside the executable wins, as on a stick carried from machine to machine.
  WriteFile(exe + "/ZabCompiler.ini", "");
  UserFiles portable = LocateUserFiles("", exe, user);
  EXPECT_EQ(portable.settingsPath, exe + "/ZabCompiler.ini");
  EXPECT_FALSE(portable.makeSettingsFolder);
  EXPECT_EQ(portable.listFolders, (Folders{exe, user}));
  // ...but never over a file named on purpose.
  EXPECT_EQ(LocateUserFiles(dir.File("named/my.ini"), exe, user).settingsPath,
            dir.File("named/my.ini"));

  // Without any home folder there is only the executable's.
  std::remove((exe + "/ZabCompiler.ini").c_str());
  UserFiles homeless = LocateUserFiles("", exe, "");
  EXPECT_EQ(homeless.settingsPath, exe + "/ZabCompiler.ini");
  EXPECT_EQ(homeless.listFolders, (Folders{exe}));
}

TEST_F(UserFilesTest, TheUsersFolderIsMadeByTheFirstSaveAndNotBefore) {
  ScriptedUserInterface ui;
  CompileContext context(LocateUserFiles("", exe, user));
  EXPECT_EQ(context.settings.Text(SettingKey::ReadPath), "");
  EXPECT_FALSE(Exists(dir.File("home")));  // reading made nothing

  ASSERT_TRUE(context.settings.Write(SettingKey::ReadPath, "/p/MAIN.ZM4", &ui));
  EXPECT_EQ(ReadProfileString(user + "/ZabCompiler.ini", "PROGRAM", "READ_PATH", ""),
            "/p/MAIN.ZM4");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(Exists(exe + "/ZabCompiler.ini"));
}

TEST_F(UserFilesTest, AFolderThatCannotBeMadeIsReportedOnce) {
  WriteFile(dir.File("home"), "a file where the home folder should be");
  ScriptedUserInterface ui;
  CompileContext context(LocateUserFiles("", exe, user));
  EXPECT_FALSE(context.settings.Write(SettingKey::ReadPath, "/p/MAIN.ZM4", &ui));
  EXPECT_FALSE(context.settings.Write(SettingKey::WritePath, "/p/OUT.BIN", &ui));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{140});
  EXPECT_NE(ui.boxes[0].text.find(user + "/ZabCompiler.ini ("), std::string::npos)
      << ui.boxes[0].text;
}

TEST_F(UserFilesTest, RecognitionListBesideTheExecutableThenInTheUsersFolder) {
  OutputContext context(LocateUserFiles("", exe, user));
  TransferContext window(LocateUserFiles("", exe, user));  // as the window and zabc make theirs
  // Neither has one: the first place is named (reading it fails as it always has).
  EXPECT_EQ(RecognitionListPath(context), exe + "/Ninshiki.csv");
  EXPECT_EQ(RecognitionListPath(window), exe + "/Ninshiki.csv");
  std::filesystem::create_directories(user);
  WriteFile(user + "/Ninshiki.csv", "heading\n");
  EXPECT_EQ(RecognitionListPath(context), user + "/Ninshiki.csv");
  WriteFile(exe + "/Ninshiki.csv", "heading\n");
  EXPECT_EQ(RecognitionListPath(context), exe + "/Ninshiki.csv");

  // Beside a settings file named on purpose first.
  OutputContext named(LocateUserFiles(dir.File("named/my.ini"), exe, user));
  EXPECT_EQ(RecognitionListPath(named), exe + "/Ninshiki.csv");
  WriteFile(dir.File("named/Ninshiki.csv"), "heading\n");
  EXPECT_EQ(RecognitionListPath(named), dir.File("named/Ninshiki.csv"));
}

}  // namespace
}  // namespace zab::test
