// Direct run on both roads: a temporary card folder, and a loopback FlashAir card.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/DirectRun.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using test::Bytes;
using test::LoopbackHttpServer;
using test::LoopbackReply;

constexpr size_t kBase = 0x420000;

class DirectRunTest : public ::testing::Test {
 protected:
  // The context's initializer reads dir.File, which works only because members are built in
  // declaration order and dir is declared before context; moving context above dir would hand it a
  // path from an unbuilt TempDir.
  DirectRunTest() : context(dir.File("ZabCompiler.ini")) {
    context.ui = &ui;
    // Every test starts from the unrelocated run image, so a test that needs another program calls
    // SetImage again.
    SetImage(test::kRunImage);
  }

  // The image buffer is made ready before the copy, and length is set from the given bytes, so a
  // test can install a program of any size, such as the 0x60001 bytes the size test needs.
  void SetImage(const Bytes& image) {
    context.EnsureImageBuffer();
    std::copy(image.begin(), image.end(), context.image.bytes.get());
    context.image.length = static_cast<int32_t>(image.size());
  }
  // The first `length` bytes of the context's buffer are copied out, so a test can check that a
  // run left the program unrelocated.
  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
  // The path keeps a trailing slash so that names like "STARTUP.BIN" or "ADDON/REMOTE.LOG" can be
  // appended directly.
  std::string Card() const { return dir.path() + "/card/"; }
  // A card folder; its STARTUP.BIN (when asked for) reaches past 0x420000 and is full of 0x11.
  Bytes MakeCard(bool addon, bool remoteLog, bool startup) {
    // With addon false, only card/ is created, which lets a test check that the run does not
    // create ADDON on its own.
    std::filesystem::create_directories(Card() + (addon ? "ADDON" : ""));
    // The 40 bytes of 0x55 mark an old REMOTE.LOG, so a test can tell whether the run replaced it
    // with the command record.
    if (remoteLog) test::WriteBytes(Card() + "ADDON/REMOTE.LOG", Bytes(40, 0x55));
    // The file runs 8 bytes past the program placed at kBase, so patching the run image does not
    // change its length. The bytes are returned even when no file is written, so a test can build
    // what it expects from them.
    Bytes original(kBase + test::kRunImage.size() + 8, 0x11);
    if (startup) test::WriteBytes(Card() + "STARTUP.BIN", original);
    return original;
  }

  test::DirectLoopback direct;
  test::TempDir dir;
  test::RecordingUserInterface ui;
  TransferContext context;
};

// The expected card is the original with only the relocated program laid over it at kBase; every
// byte before and after it stays 0x11.
TEST_F(DirectRunTest, FolderRoadPatchesStartupBinAt0x420000AndWritesRemoteLog) {
  Bytes expected = MakeCard(true, true, true);
  std::copy(test::kRunImageAt0x420000.begin(), test::kRunImageAt0x420000.end(),
            expected.begin() + kBase);
  context.remoteDirectory = Card();

  // ShowIfFailed passes any boxes in the returned status to the recording ui and yields true only
  // for success.
  ASSERT_TRUE(ShowIfFailed(*context.ui, DirectRun(context)));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(ui.fileRequests.empty());
  EXPECT_EQ(test::ReadBytes(Card() + "STARTUP.BIN"), expected);
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), test::kRemoteCommandRecord);
  EXPECT_EQ(Image(), test::kRunImage) << "the image stays unrelocated for the next write";
}

// STARTUP.BIN is checked before REMOTE.LOG is touched: box 108 alone, no STARTUP.BIN created, and
// the old 40-byte REMOTE.LOG still in place.
TEST_F(DirectRunTest, FolderRoadWithoutStartupBinStopsBeforeRemoteLog) {
  MakeCard(true, true, false);
  context.remoteDirectory = Card();
  EXPECT_FALSE(ShowIfFailed(*context.ui, DirectRun(context)));
  EXPECT_EQ(ui.Numbers(), std::vector<int>{108});
  EXPECT_FALSE(test::Exists(Card() + "STARTUP.BIN"));
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), Bytes(40, 0x55));
}

TEST_F(DirectRunTest, FolderRoadTellsWhenTheProgramIsPlacedButCannotBeStarted) {
  // No ADDON folder: the remote setting asks, the user names the card's REMOTE.LOG anyway.
  Bytes expected = MakeCard(false, false, true);
  std::copy(test::kRunImageAt0x420000.begin(), test::kRunImageAt0x420000.end(),
            expected.begin() + kBase);
  ui.files.push_back(Card() + "ADDON/REMOTE.LOG");

  EXPECT_FALSE(ShowIfFailed(*context.ui, DirectRun(context)));
  // The remote folder is taken from the chosen file by dropping "ADDON/REMOTE.LOG", which leaves
  // Card().
  EXPECT_EQ(context.remoteDirectory, Card());
  EXPECT_EQ(test::ReadBytes(Card() + "STARTUP.BIN"), expected);
  EXPECT_FALSE(test::Exists(Card() + "ADDON"));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{160});
  EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
  // Only the start of the text is compared, because the system's reason for the failed write
  // follows in parentheses and differs from one platform to another.
  EXPECT_EQ(
      ui.boxes[0].text.rfind("プログラムはSTARTUP.BINに書き込みましたが、REMOTE.LOGを書き込めな"
                             "かったため実行は開始されません。\n" +
                                 Card() + "ADDON/REMOTE.LOG (",
                             0),
      0u)
      << ui.boxes[0].text;
}

// A nullopt answer is the file dialog being cancelled. Nothing is written, no box is shown, and no
// settings file is created to keep a folder.
TEST_F(DirectRunTest, FolderRoadWithoutARemoteDirectoryAsksAndCancelWritesNothing) {
  const Bytes original = MakeCard(true, false, true);
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(ShowIfFailed(*context.ui, DirectRun(context)));
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].initialName, "ADDON/REMOTE.LOG");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(test::ReadBytes(Card() + "STARTUP.BIN"), original);
  EXPECT_FALSE(test::Exists(Card() + "ADDON/REMOTE.LOG"));
  EXPECT_FALSE(test::Exists(context.settings.path()));
}

// Starting from a refused 0x60001-byte image, the check happens before any file is touched.
// STARTUP.BIN keeps its length and REMOTE.LOG keeps its 0x55 bytes.
TEST_F(DirectRunTest, AnImageOfUpTo0x60000BytesIsSentOneByteMoreIsRefused) {
  MakeCard(true, true, true);
  context.remoteDirectory = Card();
  SetImage(Bytes(0x60001, 0x00));  // one-byte instructions only
  EXPECT_FALSE(ShowIfFailed(*context.ui, DirectRun(context)));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{116});
  EXPECT_EQ(ui.boxes[0].text, "プログラムのサイズが大きすぎるため直接実行ができません。");
  EXPECT_EQ(std::filesystem::file_size(Card() + "STARTUP.BIN"), kBase + test::kRunImage.size() + 8);
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), Bytes(40, 0x55));

  ui.boxes.clear();
  // The same zero-filled buffer, shortened to exactly 0x60000 bytes, is accepted. STARTUP.BIN then
  // grows from kBase + kRunImage.size() + 8 to kBase + 0x60000.
  context.image.length = 0x60000;
  EXPECT_TRUE(ShowIfFailed(*context.ui, DirectRun(context)));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(std::filesystem::file_size(Card() + "STARTUP.BIN"), kBase + 0x60000);
  EXPECT_EQ(test::ReadBytes(Card() + "ADDON/REMOTE.LOG"), test::kRemoteCommandRecord);
}

// The FlashAir road writes TEMP.BIN into the folder named by the temp-folder variable. Pointing
// that variable at dir lets the test see the file and check that it is gone afterwards.
class FlashAirRoad : public DirectRunTest {
 protected:
  FlashAirRoad() { context.flashAir = true; }
  test::ScopedEnv tmpdir{test::kTempFolderVariable, dir.path()};
};

TEST_F(FlashAirRoad, WritesTempBinRelocatedAndUploadsIt) {
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  // The card's address is read from the REMOTE section's FLASHAIR_HOST key in the settings file,
  // so the run reaches the loopback server.
  ASSERT_TRUE(
      WriteProfileString(context.settings.path(), "REMOTE", "FLASHAIR_HOST", server.HostPort())
          .ok());
  ASSERT_TRUE(ShowIfFailed(*context.ui, DirectRun(context)));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(test::Entries(dir.path()), std::set<std::string>{"ZabCompiler.ini"})
      << "the local copy is gone once it is sent";
  EXPECT_EQ(Image(), test::kRunImage);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The body starts after the blank line that ends the headers; adding 4 skips the CR LF CR LF
  // itself.
  const std::string body = requests[1].substr(requests[1].find("\r\n\r\n") + 4);
  EXPECT_EQ(body,
            "--========================\r\n"
            "Content-Disposition: form-data; name=\"upload.cgi\";filename=\"TEMP.BIN\"\r\n"
            "\r\n" +
                test::Str(test::kRunImageAt0x420000) + "\r\n--========================--\r\n");
  // The lengths are the boundary line (28), the disposition line (71), the blank line (2), the
  // 11-byte relocated image and the closing boundary (32), which makes 144.
  EXPECT_EQ(body.size(), 28u + 71u + 2u + 11u + 32u);
  EXPECT_FALSE(test::Exists(dir.File("card"))) << "no command file on this road";
}

// An unreachable card gives the communication failure (box 0) and then 111. A card that answers
// "BUSY" to the folder request gives 111 alone. A fresh ui keeps the two runs' boxes apart.
TEST_F(FlashAirRoad, AnUnreachableCardShowsTheFailureThen111AndARefusalOnly111) {
  const std::string unreachable = "127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  EXPECT_FALSE(ShowIfFailed(*context.ui,
                            DirectRunOverFlashAir(context, unreachable, test::QuickTimeouts())));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{0, 111}));

  test::RecordingUserInterface refused;
  context.ui = &refused;
  LoopbackHttpServer server({LoopbackReply::Status(200, "BUSY")});
  EXPECT_FALSE(ShowIfFailed(
      *context.ui, DirectRunOverFlashAir(context, server.HostPort(), test::QuickTimeouts())));
  EXPECT_EQ(refused.Numbers(), std::vector<int>{111});
}

// The server has no replies, so any request at all would show up in Requests().
TEST_F(FlashAirRoad, ATempBinThatCannotBeWrittenStopsBeforeTheUpload) {
  LoopbackHttpServer server({});
  // A temporary-files folder that is not there.
  test::ScopedEnv missing{test::kTempFolderVariable, dir.File("missing")};
  EXPECT_FALSE(ShowIfFailed(
      *context.ui, DirectRunOverFlashAir(context, server.HostPort(), test::QuickTimeouts())));
  // The writer's own box (with or without the system's reason), and nothing after it.
  ASSERT_EQ(ui.boxes.size(), 1u);
  // Only the prefix is compared, because whether the system's reason is appended depends on the
  // platform.
  EXPECT_EQ(ui.boxes[0].text.rfind("バイナリープログラムの書き込みに失敗しました", 0), 0u);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace zab
