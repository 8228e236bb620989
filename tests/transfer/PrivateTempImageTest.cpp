// The FlashAir road's local copy of the program: a file of this run's own in the temporary-files
// folder, never another user's or another run's TEMP.BIN, and gone once the upload has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/Files.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/DirectRun.h"
#include "transfer/TransferTestSupport.h"

namespace zab {
namespace {

using test::Bytes;
using test::LoopbackHttpServer;
using test::LoopbackReply;
namespace fs = std::filesystem;

// A return alone: placed at 0x420000 it stays 0x83.
const Bytes kOtherImage = {0x83};

// Returns everything after the first blank line of a raw HTTP request, which is the request body.
// The upload checks compare this text byte for byte with UploadBodyOf.
std::string PostBody(const std::string& request) {
  return request.substr(request.find("\r\n\r\n") + 4);
}

// Builds the exact multipart body that a good upload carries: one part named upload.cgi with file
// name TEMP.BIN, the image bytes, then the closing boundary. The boundary and header text must
// match what the uploader sends character for character, or every body comparison fails.
std::string UploadBodyOf(const Bytes& image) {
  return "--========================\r\n"
         "Content-Disposition: form-data; name=\"upload.cgi\";filename=\"TEMP.BIN\"\r\n"
         "\r\n" +
         test::Str(image) + "\r\n--========================--\r\n";
}

// EnsureImageBuffer comes first so that bytes.get() points at storage before the copy. The length
// is narrowed to int32_t, so an image must fit that range.
void SetImage(TransferContext& context, const Bytes& image) {
  context.EnsureImageBuffer();
  std::copy(image.begin(), image.end(), context.image.bytes.get());
  context.image.length = static_cast<int32_t>(image.size());
}

// Builds a FlashAir-mode context whose temporary-files variable points at a tmp folder inside this
// test's own TempDir. Anything found in that folder afterwards can only have been left by the run
// under test.
class PrivateTempImage : public ::testing::Test {
 protected:
  // The tmp folder is created here because the last test in this file shows that a run with no
  // such folder stops. The run image is set in the constructor, so every test starts with
  // kRunImage loaded.
  PrivateTempImage() : context(dir.File("ZabCompiler.ini")) {
    context.ui = &ui;
    context.flashAir = true;
    SetImage(context, test::kRunImage);
    fs::create_directory(Temp());
  }
  std::string Temp() const { return dir.File("tmp"); }

  test::DirectLoopback direct;
  // Members are built in declaration order. dir is declared before tmpdir and context, and both of
  // those take paths from dir.File, so this order must stay.
  test::TempDir dir;
  test::ScopedEnv tmpdir{test::kTempFolderVariable, dir.File("tmp")};
  test::RecordingUserInterface ui;
  TransferContext context;
};

TEST_F(PrivateTempImage, AForeignTempBinThatCannotBeWrittenNeitherStopsTheUploadNorChanges) {
  // Another user's TEMP.BIN, or a stale one kept read-only: neither is ours to write.
  const Bytes foreign = {0x46, 0x4F, 0x52, 0x45, 0x49, 0x47, 0x4E};
  test::WriteBytes(Temp() + "/TEMP.BIN", foreign);
  // The file is made read-only for every class, the owner included, so a run that opened this
  // fixed name for writing would fail.
  fs::permissions(Temp() + "/TEMP.BIN",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The permissions are recorded before the run so that a later check catches any change the run
  // makes to them.
  const fs::perms before = fs::status(Temp() + "/TEMP.BIN").permissions();

  // The replies answer the ADDON folder request first and then the upload.
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  EXPECT_TRUE(ShowIfFailed(
      *context.ui, DirectRunOverFlashAir(context, server.HostPort(), test::QuickTimeouts())));
  EXPECT_TRUE(ui.boxes.empty()) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
  const auto requests = server.Requests();
  // Exactly two requests reached the card: the folder request and one upload, with no retry.
  ASSERT_EQ(requests.size(), 2u);
  // The card still gets the program as TEMP.BIN.
  EXPECT_EQ(PostBody(requests[1]), UploadBodyOf(test::kRunImageAt0x420000));

  // The foreign file's bytes and mode are unchanged, and it is the only entry left. Whatever the
  // run wrote in the folder is gone.
  EXPECT_EQ(test::ReadBytes(Temp() + "/TEMP.BIN"), foreign);
  EXPECT_EQ(fs::status(Temp() + "/TEMP.BIN").permissions(), before);
  EXPECT_EQ(test::Entries(Temp()), std::set<std::string>{"TEMP.BIN"});
  // Gives the owner write permission back on the read-only file before the fixture's folders are
  // removed.
  fs::permissions(Temp() + "/TEMP.BIN", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(PrivateTempImage, NothingIsLeftInTheTemporaryFolderHoweverTheUploadEnds) {
  // Each case has a label for the trace, the card's scripted replies, and whether the run should
  // report success.
  const struct {
    const char* what;
    std::vector<LoopbackReply> replies;
    bool sent;
  } cases[] = {
      {"sent",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")},
       true},
      {"folder refused", {LoopbackReply::Status(200, "NG")}, false},
      {"upload refused",
       {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(500, "ERROR")},
       false},
      {"card hangs up", {LoopbackReply::Close()}, false},
  };
  // The same context and tmp folder serve every case. A file left behind by one case would
  // therefore also fail the checks of every case after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh user interface, so message boxes from an earlier failing case do not
    // carry over.
    test::RecordingUserInterface local;
    context.ui = &local;
    LoopbackHttpServer server(c.replies);
    EXPECT_EQ(ShowIfFailed(*context.ui, DirectRunOverFlashAir(context, server.HostPort(),
                                                              test::QuickTimeouts())),
              c.sent);
    // This is checked after a success and after each kind of failure alike, including a card that
    // closes the connection.
    EXPECT_TRUE(test::Entries(Temp()).empty());
  }
}

// The file operations as they are, but once the first TEMP.BIN has been put in place, a second
// run starts and ends before the first one goes on: two runs at once, in the worst order.
class SecondRunAfterFirstWrite : public OutputFiles {
 public:
  // Does the real rename first. On the first rename only, it records the destination, checks the
  // folder's group and other permission bits on non-Windows systems, and then runs second
  // synchronously. The whole second run therefore fits between the first run placing its file and
  // its next step. running_ is true during that call, so the second run's own renames only rename.
  // second is cleared so that later renames do nothing more.
  SystemStatus Rename(const std::string& from, const std::string& to) override {
    SystemStatus renamed = OutputFiles::Rename(from, to);
    if (second && !running_) {
      running_ = true;
      placed.push_back(to);
#ifndef _WIN32
      // Only its owner can reach the file: the folder it lies in is closed to everybody else.
      const auto closed = fs::perms::group_all | fs::perms::others_all;
      // Any group or other bit set on the parent folder counts as open. For example, a folder with
      // mode 0755 has group and other read and execute bits, so the check gives true.
      folderOpenToOthers =
          (fs::status(fs::path(to).parent_path()).permissions() & closed) != fs::perms::none;
#endif
      second();
      second = nullptr;
      running_ = false;
    }
    // Returns the first run's own rename status, whatever the second run did.
    return renamed;
  }
  std::function<void()> second;
  std::vector<std::string> placed;
  bool folderOpenToOthers = false;

 private:
  bool running_ = false;
};

TEST_F(PrivateTempImage, TwoRunsAtOnceEachSendTheirOwnProgram) {
  LoopbackHttpServer first(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  LoopbackHttpServer second(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  test::RecordingUserInterface otherUi;
  TransferContext other(dir.File("Other.ini"));
  other.ui = &otherUi;
  SetImage(other, kOtherImage);
  bool otherSent = false;

  // The second run's lambda captures by reference the other context, its server and otherSent. All
  // of them outlive the scoped block in which it runs.
  SecondRunAfterFirstWrite files;
  files.second = [&] {
    otherSent = ShowIfFailed(
        *other.ui, DirectRunOverFlashAir(other, second.HostPort(), test::QuickTimeouts()));
  };
  bool sent = false;
  {
    // Both runs see files, because the second run executes inside this scope through the rename
    // hook.
    ScopedOutputFiles scoped(files);
    sent = ShowIfFailed(*context.ui,
                        DirectRunOverFlashAir(context, first.HostPort(), test::QuickTimeouts()));
  }
  // Exactly one recorded destination shows that the hook fired once, in the middle of the first
  // run.
  ASSERT_EQ(files.placed.size(), 1u) << "the second run did not start in the middle of the first";
  EXPECT_FALSE(files.folderOpenToOthers);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(otherSent);
  ASSERT_EQ(first.Requests().size(), 2u);
  ASSERT_EQ(second.Requests().size(), 2u);
  // Each card received its own run's image even though the runs overlapped, so neither run picked
  // up the other's local copy.
  EXPECT_EQ(PostBody(first.Requests()[1]), UploadBodyOf(test::kRunImageAt0x420000));
  EXPECT_EQ(PostBody(second.Requests()[1]), UploadBodyOf(kOtherImage));
  // Neither run left anything in the temporary folder.
  EXPECT_TRUE(test::Entries(Temp()).empty());
}

TEST_F(PrivateTempImage, ATemporaryFolderThatCannotHoldTheFileStopsBeforeTheUpload) {
  // This overrides the fixture's temporary-folder variable for this test only, pointing it at a
  // folder that does not exist.
  test::ScopedEnv missing{test::kTempFolderVariable, dir.File("no-such-folder")};
  LoopbackHttpServer server({});
  EXPECT_FALSE(ShowIfFailed(
      *context.ui, DirectRunOverFlashAir(context, server.HostPort(), test::QuickTimeouts())));
  // Exactly one message box is shown, number 108, and no request reaches the card. The missing
  // folder is not created either.
  ASSERT_EQ(ui.Numbers(), std::vector<int>{108});
  EXPECT_EQ(ui.boxes[0].text, "バイナリープログラムの書き込みに失敗しました");
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(test::Exists(dir.File("no-such-folder")));
}

}  // namespace
}  // namespace zab
