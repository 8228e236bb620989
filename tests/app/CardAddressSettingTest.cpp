// リモート設定 with the FlashAir box checked: the card's address dialog as a model, its check of
// the address, its connection test, and the command that stores what OK took where the next
// direct run and zabc run read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CardAddressSetting.h"
#include "app/WindowCommands.h"
#include "app/WindowControls.h"
#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/TransferTestSupport.h"

namespace zab::test {
namespace {

// One typed address, the message number the editor must show (0 means Accept takes the address and
// shows no box), and that message's exact text.
struct AddressCase {
  std::string address;
  int number;  // 0: accepted
  std::string text;
};

// This is the second line shared by the scheme message (252) and the path message (253).
const std::string kHostOrPort = "ホスト名、またはホスト名:ポート番号だけを入力してください。";

// Every address a person may type, and what the dialog says to it.
const std::vector<AddressCase>& AddressCases() {
  // The cases sit on each boundary. 253 letters pass while 254 give 257, and port 65535 passes
  // while 0, 65536, an empty port, "+80" and "8o" give 254. In the full-width case, the message
  // names only the first character that is not allowed.
  static const std::vector<AddressCase> cases = {
      {"flashair", 0, ""},
      {"192.168.0.1", 0, ""},
      {"my-card.local:8080", 0, ""},
      {"card_1:1", 0, ""},
      {"h:65535", 0, ""},
      {std::string(253, 'a'), 0, ""},
      {"", 250,
       "FlashAirのアドレスが入力されていません。\nホスト名、またはホスト名:ポート番号で入力してく"
       "ださい。"},
      {"flash air", 251,
       "FlashAirのアドレスに空白や改行が入っています。\n空白を取り除いて、ホスト名、またはホスト"
       "名:ポート番号で入力してください。"},
      {" flashair", 251,
       "FlashAirのアドレスに空白や改行が入っています。\n空白を取り除いて、ホスト名、またはホスト"
       "名:ポート番号で入力してください。"},
      {"card\r\nX: y", 251,
       "FlashAirのアドレスに空白や改行が入っています。\n空白を取り除いて、ホスト名、またはホスト"
       "名:ポート番号で入力してください。"},
      {"http://flashair", 252,
       "FlashAirのアドレス[http://flashair]に「http://」などは付けられません。\n" + kHostOrPort},
      {"https://flashair/upload.cgi", 252,
       "FlashAirのアドレス[https://flashair/upload.cgi]に「http://」などは付けられません。\n" +
           kHostOrPort},
      {"flashair/upload.cgi", 253,
       "FlashAirのアドレス[flashair/upload.cgi]に「/」から後のパスは付けられません。\n" +
           kHostOrPort},
      {"card:", 254,
       "FlashAirのアドレス[card:]のポート番号が正しくありません。\nポート番号は1から65535までの整"
       "数で入力してください。"},
      {"card:0", 254,
       "FlashAirのアドレス[card:0]のポート番号が正しくありません。\nポート番号は1から65535までの"
       "整数で入力してください。"},
      {"card:65536", 254,
       "FlashAirのアドレス[card:65536]のポート番号が正しくありません。\nポート番号は1から65535ま"
       "での整数で入力してください。"},
      {"card:8o", 254,
       "FlashAirのアドレス[card:8o]のポート番号が正しくありません。\nポート番号は1から65535までの"
       "整数で入力してください。"},
      {"card:+80", 254,
       "FlashAirのアドレス[card:+80]のポート番号が正しくありません。\nポート番号は1から65535まで"
       "の整数で入力してください。"},
      {"user@card", 255,
       "FlashAirのアドレス[user@card]に、ホスト名に使えない文字[@]が入っています。\nホスト名に使"
       "える文字は半角の英数字と「-」「.」「_」です。"},
      {"card?x", 255,
       "FlashAirのアドレス[card?x]に、ホスト名に使えない文字[?]が入っています。\nホスト名に使え"
       "る文字は半角の英数字と「-」「.」「_」です。"},
      {"ｆｌａｓｈａｉｒ", 255,
       "FlashAirのアドレス[ｆｌａｓｈａｉｒ]に、ホスト名に使えない文字[ｆ]が入っています。\nホス"
       "ト名に使える文字は半角の英数字と「-」「.」「_」です。"},
      {":80", 256,
       "FlashAirのアドレス[:80]にホスト名がありません。\nホスト名、またはホスト名:ポート番号で入"
       "力してください。"},
      {std::string(254, 'a'), 257,
       "FlashAirのアドレスのホスト名が長すぎます。\nホスト名は253文字までにしてください。"},
  };
  return cases;
}

TEST(CardAddressEditor, OkTakesOnlyAnAddressTheUploadCanUse) {
  // Each case starts with a fresh interface and an editor opened on "flashair", so no box or taken
  // address carries over from the case before.
  for (const AddressCase& c : AddressCases()) {
    ScriptedUserInterface ui;
    CardAddressEditor editor(ui, "flashair");
    editor.SetAddressText(c.address);
    EXPECT_EQ(editor.Accept(), c.number == 0) << c.address;
    if (c.number == 0) {
      EXPECT_TRUE(ui.boxes.empty()) << c.address;
      EXPECT_EQ(editor.address(), c.address);
      continue;
    }
    // ASSERT stops the case before boxes[0] is read when no box, or more than one, was shown.
    ASSERT_EQ(ui.Numbers(), std::vector<int>{c.number}) << c.address;
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
    // The editor was opened on "flashair", yet address() is empty, so it reports only what an OK
    // took.
    EXPECT_EQ(editor.address(), "") << "nothing is taken";
  }
}

class CardAddressDialog : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so settings exists before context is built
  // from it; the ui pointer is set afterwards.
  CardAddressDialog() { context.ui = &ui; }

  std::string Setting() const {
    // The "<absent>" default tells a missing key apart from a key stored as an empty string.
    return ReadProfileString(settings, "REMOTE", "FLASHAIR_HOST", "<absent>");
  }

  DirectLoopback direct;
  TempDir dir;
  std::string settings = dir.File("ZabCompiler.ini");
  RecordingUserInterface ui;
  PlainWindowControls controls;
  TransferContext context{settings};
};

TEST_F(CardAddressDialog, TheTestTellsHowTheCardAnsweredAndTypingClearsIt) {
  // The server answers requests in turn from this list: the first gets 200 SUCCESS and the second
  // 403 WRITE PROTECTED.
  LoopbackHttpServer card(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(403, "WRITE PROTECTED")});
  CardAddressEditor editor(ui, card.HostPort(), QuickTimeouts());
  ASSERT_TRUE(editor.Test());
  EXPECT_EQ(editor.ResultLine(), "接続テスト: FlashAirはSUCCESSと応答しました。");
  ASSERT_EQ(card.Requests().size(), 1u);

  // Setting the same text that is already shown keeps the line from the earlier test.
  editor.SetAddressText(card.HostPort());
  EXPECT_FALSE(editor.ResultLine().empty()) << "the same address keeps its line";
  ASSERT_TRUE(editor.Test());
  EXPECT_EQ(editor.ResultLine(),
            "接続テスト: FlashAirは応答しましたが、SUCCESSではありません(HTTP 403、応答「WRITE "
            "PROTECTED」)。");

  // Adding "0" makes the port a different number, so it is another address and the line is
  // cleared.
  editor.SetAddressText(card.HostPort() + "0");
  EXPECT_EQ(editor.ResultLine(), "") << "the line was about another address";

  // A refused address is said to be so, and nothing goes to any card.
  editor.SetAddressText("http://" + card.HostPort());
  EXPECT_FALSE(editor.Test());
  EXPECT_EQ(ui.Numbers(), std::vector<int>{252});
  EXPECT_EQ(editor.ResultLine(), "");
  // The count stays at the two earlier tests, and progressDone likewise stays at 2, because a
  // refused address never starts a test.
  EXPECT_EQ(card.Requests().size(), 2u);
  EXPECT_EQ(ui.progressDone, 2);
}

TEST_F(CardAddressDialog, FlashAirCheckedOpensTheAddressWithTheSettingOrTheDefault) {
  controls.SetChecked(kCheckFlashAir, true);
  std::vector<std::string> shown;
  // Returning false acts as Cancel. The callback records the text the dialog opened with each
  // time.
  ui.cardAddress = [&](CardAddressRequest& request) {
    shown.push_back(request.AddressText());
    return false;
  };
  // The first run has no FLASHAIR_HOST, so it shows "flashair"; the second shows the value written
  // in between.
  RemoteSettingCommand(context, controls);
  ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST", "card.local:8080").ok());
  RemoteSettingCommand(context, controls);
  EXPECT_EQ(shown, (std::vector<std::string>{"flashair", "card.local:8080"}));
  // Cancel changes nothing, and the card folder's dialog never came up.
  EXPECT_EQ(Setting(), "card.local:8080");
  EXPECT_EQ(controls.statusLine(), "リモート設定を取り消しました");
  EXPECT_TRUE(ui.fileRequests.empty());
  EXPECT_TRUE(ui.boxes.empty());

  // Unchecked: the card folder's dialog as before, and no address dialog.
  controls.SetChecked(kCheckFlashAir, false);
  // With the box unchecked, a file is chosen and the card folder becomes the folder two levels
  // above it. cardAddressCalls stays at the two runs above.
  ui.files.push_back(dir.File("card/ADDON/REMOTE.LOG"));
  RemoteSettingCommand(context, controls);
  EXPECT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.cardAddressCalls, 2);
  EXPECT_EQ(context.remoteDirectory, dir.File("card/"));
}

TEST_F(CardAddressDialog, TheAddressTakenIsWhereTheNextDirectRunAndZabcRunGo) {
  // Two replies for each run: the write-protect request, then the upload. The first pair is for
  // the direct run and the second for zabc.
  LoopbackHttpServer card(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success"),
       LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  // Presetting an unrelated address shows that OK replaces the stored value.
  ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST", "127.0.0.1:1").ok());
  controls.SetChecked(kCheckFlashAir, true);
  // OK with a malformed address keeps the dialog open with its message; the next OK takes it.
  ui.cardAddress = [&](CardAddressRequest& request) {
    request.SetAddressText("127.0.0.1:" + std::to_string(card.port()) + "/upload.cgi");
    // A path after the port is refused with 253, and Accept returns false, so the dialog stays
    // open for the second try.
    EXPECT_FALSE(request.Accept());
    request.SetAddressText(card.HostPort());
    return request.Accept();
  };
  RemoteSettingCommand(context, controls);
  EXPECT_EQ(ui.Numbers(), std::vector<int>{253});
  EXPECT_EQ(Setting(), card.HostPort());
  EXPECT_EQ(controls.statusLine(), "FlashAirのアドレスを" + card.HostPort() + "にしました");
  EXPECT_TRUE(card.Requests().empty()) << "OK itself sends nothing";

  // The next direct run of the window goes there.
  ScopedEnv temp(kTempFolderVariable, dir.path());
  WriteBytes(dir.File("IN.BIN"), kRunImage);
  ui.files.push_back(dir.File("IN.BIN"));
  LoadCommand(context, controls);
  ui.boxes.clear();
  ASSERT_TRUE(DirectRunCommand(context, controls));
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_EQ(card.Requests().size(), 2u);
  // rfind from position 0 returning 0 means the first request starts with this GET, addressed to
  // the host and port stored by OK.
  EXPECT_EQ(card.Requests()[0].rfind("GET /upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON HTTP/1.1\r\n"
                                     "Host: " +
                                         card.HostPort() + "\r\n",
                                     0),
            0u)
      << card.Requests()[0];
  EXPECT_NE(card.Requests()[1].find(Str(kRunImageAt0x420000)), std::string::npos);

  // And so does zabc run --flashair with the same settings file.
  std::string out, err;
  // zabc is given the same settings file and --flashair but no address, so it must read
  // FLASHAIR_HOST. On failure, stderr is printed.
  ASSERT_EQ(RunCommand(std::string(ZABC_PATH) + " run " + ShellQuote(dir.File("IN.BIN")) +
                           " --settings " + ShellQuote(settings) + " --flashair",
                       &out, &err),
            0)
      << err;
  // Two more requests on the same server show that zabc went to the stored address.
  EXPECT_EQ(card.Requests().size(), 4u);
}

}  // namespace
}  // namespace zab::test
