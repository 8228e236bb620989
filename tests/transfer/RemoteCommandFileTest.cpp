// REMOTE.LOG on the card and the remote setting that says where the card is.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "TransferTestSupport.h"
#include "transfer/DirectRun.h"

namespace zab {
namespace {

class RemoteCommandFile : public ::testing::Test {
 protected:
  // A ScriptedUserInterface records dialog requests and returns the queued file choices in order.
  RemoteCommandFile() : context(dir.File("ZabCompiler.ini")) { context.ui = &ui; }

  // The card root ends with a slash. remoteDirectory is compared as a string, so the slash is part
  // of every expected value.
  std::string Card() const { return dir.path() + "/card/"; }
  // With withAddon false only the card root is created, and it has no ADDON folder.
  void MakeCard(bool withAddon) {
    std::filesystem::create_directories(Card() + (withAddon ? "ADDON" : ""));
  }
  std::string StoredDirectory() const {
    return ReadProfileString(context.settings.path(), "REMOTE", "DIRECTORY", "<none>");
  }

  test::TempDir dir;
  test::ScriptedUserInterface ui;
  TransferContext context;
};

TEST_F(RemoteCommandFile, IsExactlyTheSixteenByteRecordWhateverItHeldBefore) {
  MakeCard(true);
  context.remoteDirectory = Card();
  // The old file is 100 bytes, and the record replaces it whole rather than overwriting only its
  // first bytes.
  test::WriteBytes(Card() + "ADDON/REMOTE.LOG", test::Bytes(100, 0x55));
  ASSERT_TRUE(WriteRemoteCommandFile(context).ok());
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), test::kRemoteCommandRecord);

  std::filesystem::remove(Card() + "ADDON/REMOTE.LOG");
  // The write also works when no REMOTE.LOG exists yet.
  ASSERT_TRUE(WriteRemoteCommandFile(context).ok());
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), test::kRemoteCommandRecord);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RemoteCommandFile, WithoutTheAddonFolderNothingIsWrittenAndTheReasonIsGiven) {
  MakeCard(false);
  context.remoteDirectory = Card();
  const Status written = WriteRemoteCommandFile(context);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().id, MessageId::RemoteLogNotWritten);
  // The first message argument carries the system's reason, and it is not empty.
  EXPECT_FALSE(written.failure().args.at(0).empty());
  EXPECT_FALSE(test::Exists(Card() + "ADDON"));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RemoteCommandFile, AnExistingRemoteLogIsEnoughUnlessTheUserAsksForTheDialog) {
  MakeCard(true);
  test::WriteBytes(Card() + "ADDON/REMOTE.LOG", test::kRemoteCommandRecord);
  context.remoteDirectory = Card();
  EXPECT_TRUE(EnsureRemoteDirectory(context, false).ok());
  EXPECT_TRUE(ui.fileRequests.empty());
  // The settings file was never created: when no dialog opens, nothing is stored.
  EXPECT_FALSE(test::Exists(context.settings.path()));

  // The Remote setting button always opens the dialog, preset with the current REMOTE.LOG.
  ui.files.push_back(std::string("/media/other card/ADDON/REMOTE.LOG"));
  EXPECT_TRUE(EnsureRemoteDirectory(context, true).ok());
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileDialogRequest& request = ui.fileRequests[0];
  // The dialog starts at the REMOTE.LOG under the current card root.
  EXPECT_EQ(request.initialName, Card() + "ADDON/REMOTE.LOG");
  EXPECT_EQ(request.defaultExtension, "LOG");
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].first, "ﾘﾓｰﾄ接続ﾌｧｲﾙ");
  EXPECT_EQ(request.filters[0].second, "REMOTE.LOG");
  // The chosen file's ADDON folder is removed from the path, and the new root is both kept in the
  // context and stored in the settings.
  EXPECT_EQ(context.remoteDirectory, "/media/other card/");
  EXPECT_EQ(StoredDirectory(), "/media/other card/");
}

// The root is the folder above the chosen file's folder, with a trailing slash. When the chosen
// file has no such folder above it, the root is empty.
TEST_F(RemoteCommandFile, TheCardRootIsTheFolderAboveTheChosenFilesFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"/media/card/ADDON/REMOTE.LOG", "/media/card/"},
      {"/media/カード/ADDON/REMOTE.LOG", "/media/カード/"},
      {"/ADDON/REMOTE.LOG", "/"},
      {"/REMOTE.LOG", ""},  // a REMOTE.LOG right in a root leaves no directory
      {"REMOTE.LOG", ""},
  };
  for (const auto& [chosen, root] : cases) {
    SCOPED_TRACE(chosen);
    // Each case starts from a different previous root, so an unchanged value would show up as a
    // failure.
    context.remoteDirectory = "/previous/";
    ui.files.push_back(chosen);
    EXPECT_TRUE(EnsureRemoteDirectory(context, true).ok());
    EXPECT_EQ(context.remoteDirectory, root);
    EXPECT_EQ(StoredDirectory(), root);
  }
}

TEST_F(RemoteCommandFile, WithoutARemoteLogTheDialogOpensAndCancelChangesNothing) {
  MakeCard(true);  // a card whose ADDON has no REMOTE.LOG yet
  context.remoteDirectory = Card();
  // nullopt stands for the user pressing Cancel in the file dialog.
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(EnsureRemoteDirectory(context, false).ok());
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_FALSE(ui.fileRequests[0].mustExist) << "a fresh card has no REMOTE.LOG to pick";
  // After Cancel the old root and the missing settings file are both unchanged, and the call
  // reports failure.
  EXPECT_EQ(context.remoteDirectory, Card());
  EXPECT_FALSE(test::Exists(context.settings.path()));
}

}  // namespace
}  // namespace zab
