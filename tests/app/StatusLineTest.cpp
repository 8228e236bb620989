// What the window tells beyond its boxes: the status line after every command, the warnings in
// the details of 109, and the reason and place beneath 110. Real files in a temporary folder, the
// controls as a plain store, every question answered from a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/StatusLine.h"
#include "app/WindowCommands.h"
#include "app/WindowControls.h"
#include "output/ImageWriterTestSupport.h"
#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/TransferContext.h"

namespace zab::test {
namespace {

// Compiles to its closing return alone: one byte.
const char kReturnOnly[] = "<medit></medit>\n";

class StatusLineTest : public ::testing::Test {
 protected:
  StatusLineTest() {
    context.ui = &ui;
    StartWindow(context, controls);
  }
  void Load(const std::string& path, std::vector<Answer> answers = {}) {
    ui.files.push_back(path);
    for (Answer a : answers) ui.answers.push_back(a);
    LoadCommand(context, controls);
    EXPECT_TRUE(ui.answers.empty()) << "questions left unasked";
  }
  void LoadAndConvert(const std::string& source) {
    WriteFile(dir.File("MAIN.ZM4"), source);
    Load(dir.File("MAIN.ZM4"));
    ASSERT_TRUE(ConvertCommand(context, controls));
  }
  const std::string& Line() const { return controls.statusLine(); }
  // The one file in `folder`, by its path.
  static std::string OnlyFile(const std::string& folder) {
    const std::set<std::string> names = Entries(folder);
    EXPECT_EQ(names.size(), 1u) << folder;
    return names.empty() ? std::string() : folder + "/" + *names.begin();
  }

  TempDir dir;
  std::string settings = dir.File("ZabCompiler.ini");
  ScriptedUserInterface ui;
  PlainWindowControls controls;
  TransferContext context{settings};
};

TEST_F(StatusLineTest, LoadSaysWhatWasLoadedCancelledOrFailed) {
  // Two distinct files called (one of them twice, in another letter case); a call inside <medit>
  // and a call by address name no file. 41 + 26 + 26 + 16 + 26 bytes.
  WriteFile(dir.File("MAIN.ZM4"),
            "<medit><call filename=\"NOT.ZM4\"></medit>\n<call filename=\"SUB.ZM4\">\n"
            "<call filename=\"sub.zm4\">\n<call adr=\"10\">\n<call filename=\"TWO.ZM4\">\n");
  WriteFile(dir.File("ALONE.ZM4"), kReturnOnly);
  WriteFile(dir.File("walk.TXT"), "<medit><block name=\"top\"></medit>\n<jump adr=\"top\">\n");
  WriteBytes(dir.File("PROG.BIN"), Bytes{0x83, 0x01, 0x02});
  const struct {
    std::optional<std::string> chosen;
    std::vector<Answer> answers;
    std::string line;
  } cases[] = {
      {dir.File("MAIN.ZM4"),
       {},
       dir.File("MAIN.ZM4") + "を読み込みました(135バイト、呼び出すファイル2個)"},
      {dir.File("ALONE.ZM4"),
       {},
       dir.File("ALONE.ZM4") + "を読み込みました(16バイト、呼び出すファイルなし)"},
      {dir.File("walk.TXT"),
       {Answer::Yes},
       dir.File("walk.TXT") + "をZM4ファイル" + dir.File("walk.ZM4") +
           "に変換して読み込みました(58バイト、呼び出すファイルなし)"},
      {dir.File("walk.TXT"), {Answer::No}, "読込みを取り消しました"},
      {dir.File("PROG.BIN"),
       {},
       "バイナリープログラム" + dir.File("PROG.BIN") + "を読み込みました(3バイト)"},
      {std::nullopt, {}, "読込みを取り消しました"},
      {dir.File("GONE.ZM4"), {}, dir.File("GONE.ZM4") + "を読み込めませんでした"},
      {dir.File("GONE.BIN"), {}, dir.File("GONE.BIN") + "を読み込めませんでした"},
  };
  for (const auto& c : cases) {
    controls.SetStatusLine("before");
    ui.files.push_back(c.chosen);
    for (Answer a : c.answers) ui.answers.push_back(a);
    LoadCommand(context, controls);
    EXPECT_EQ(Line(), c.line) << c.chosen.value_or("(cancelled)");
  }
}

TEST_F(StatusLineTest, ConvertSaysTheBytesAndWarningsAndTheNextLoadClearsThem) {
  LoadAndConvert(kReturnOnly);
  EXPECT_EQ(Line(), "変換しました(1バイト、警告なし)");
  EXPECT_TRUE(ui.boxes.back().extras.empty());

  // A misspelt tag: passed over, and said so in the details of 109.
  LoadAndConvert("<medit></medit>\n<mem_ww size=\"2\" adr=\"0x0100\">0x0001</mem_w>\n");
  EXPECT_EQ(Line(), "変換しました(1バイト、警告1件)");
  ASSERT_EQ(ui.boxes.back().number, 109);
  EXPECT_EQ(ui.boxes.back().text,
            "バイナリプログラムの変更に成功しました。\nバイナリファイルに書き出してください。");
  EXPECT_EQ(ui.boxes.back().extras.reason, "");
  EXPECT_EQ(
      ui.boxes.back().extras.details,
      std::vector<std::string>{dir.File("MAIN.ZM4") +
                               " 行 2、列 1: <mem_ww>はステートメントではないため読み飛ばされます。"
                               "<mem_w>の間違いではありませんか？"});

  // The next Load, even one that fails, leaves nothing of it on the window.
  Load(dir.File("GONE.ZM4"));
  EXPECT_EQ(Line(), dir.File("GONE.ZM4") + "を読み込めませんでした");
}

TEST_F(StatusLineTest, AZeroByteInTheTextIsListedWithItsPlace) {
  // 16 bytes, the zero at offset 16 (line 2, column 1), then 10 bytes never read.
  LoadAndConvert(std::string("<medit></medit>\n") + std::string(1, '\0') + "<return>\n");
  EXPECT_EQ(Line(), "変換しました(1バイト、警告1件)");
  ASSERT_EQ(ui.boxes.back().number, 109);
  EXPECT_EQ(
      ui.boxes.back().extras.details,
      std::vector<std::string>{
          dir.File("MAIN.ZM4") +
          " 行 2、列 1: テキストが0のバイトで終わっています。残りの10バイトは読み込まれません。"});
}

TEST_F(StatusLineTest, CompileErrorShowsItsReasonAndPlaceBeneath110) {
  // The size 3 on line 3, after a statement on line 2 that starts with two blanks.
  WriteFile(dir.File("MAIN.ZM4"),
            "<medit></medit>\n  <return>\n<mem_w size=\"3\" adr=\"0x0100\">0x0001</mem_w>\n");
  Load(dir.File("MAIN.ZM4"));
  EXPECT_FALSE(ConvertCommand(context, controls));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{110});
  const RecordedBox& box = ui.boxes[0];
  // The text stays as it always was; the reason and the place as an editor counts come beneath.
  EXPECT_EQ(box.text.substr(0, box.text.find(dir.File("MAIN.ZM4"))),
            "バイナリプログラムの変更に失敗しました。\n以下のプログラムでエラーになりました。\n");
  EXPECT_EQ(box.icon, Icon::Error);
  EXPECT_EQ(box.extras.reason, "<mem_w>のサイズ\"3\"は使えません。サイズは2だけです。\n行 3、列 1");
  EXPECT_EQ(Line(), "変換に失敗しました(" + dir.File("MAIN.ZM4") + " 行 3、列 1)");

  // A failure told by its own message first: that one carries the exact reason and the jump's
  // place, 110 the place where the file stopped (the <return> at column 17).
  ui.boxes.clear();
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n <jump adr=\"40\"><return>\n");
  Load(dir.File("MAIN.ZM4"));
  EXPECT_FALSE(ConvertCommand(context, controls));
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{113, 110}));
  EXPECT_EQ(
      ui.boxes[0].extras.reason,
      "このジャンプのジャンプ先0x28はファイルの最後のステートメントより後ろです。\n行 2、列 2");
  EXPECT_EQ(ui.boxes[1].extras.reason, "行 2、列 17");
}

TEST_F(StatusLineTest, WriteSaysWhereTheProgramWent) {
  LoadAndConvert(kReturnOnly);
  // Cancelled, failed, then a file of its own.
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(WriteCommand(context, controls));
  EXPECT_EQ(Line(), "書出しを取り消しました");
  ui.files.push_back(dir.File("no-such-folder/OUT.BIN"));
  EXPECT_FALSE(WriteCommand(context, controls));
  EXPECT_EQ(Line(), "書出しに失敗しました");
  ui.files.push_back(dir.File("OUT.BIN"));
  ASSERT_TRUE(WriteCommand(context, controls));
  EXPECT_EQ(Line(), dir.File("OUT.BIN") + "に書き出しました(1バイト)");

  // Into STARTUP.BIN: the word's area, the program 9 bytes behind the header at 0x31000, and the
  // backup taken before.
  ScopedEnv dataHome(kDataFolderVariable, dir.File("data"));
  WriteFile(dir.File("Ninshiki.csv"), "heading\n");
  ui.picker = [](RecognitionWordRequest& p) {
    p.Open();
    p.SetFieldText("23");
    return p.Accept();
  };
  WordImage(Concat({Bytes(30, 0xD0), {0x83}, {0xE0}, LE32(kArea)}))
      .WriteTo(dir.File("STARTUP.BIN"));
  ui.files.push_back(dir.File("STARTUP.BIN"));
  ui.answers.push_back(Answer::Yes);  // 128: over the original program
  ASSERT_TRUE(WriteCommand(context, controls));
  const std::string backup = OnlyFile(dir.File("data/ZabCompiler/backups"));
  EXPECT_EQ(Line(), dir.File("STARTUP.BIN") +
                        "の認識番号23のプログラム領域(位置0x00031009)に書き込みました(1バイト)"
                        "、バックアップ: " +
                        backup);
}

TEST_F(StatusLineTest, DirectRunSaysWhatReachedTheCard) {
  LoadAndConvert(kReturnOnly);
  // Through the card folder: the folder, the bytes, the time, the backup.
  {
    ScopedEnv dataHome(kDataFolderVariable, dir.File("data"));
    std::filesystem::create_directories(dir.File("card/ADDON"));
    WriteBytes(dir.File("card/STARTUP.BIN"), Bytes(16, 0x11));
    WriteFile(dir.File("card/ADDON/REMOTE.LOG"), "");
    context.remoteDirectory = dir.File("card/");
    controls.SetChecked(kCheckFlashAir, false);
    ASSERT_TRUE(DirectRunCommand(context, controls));
    const std::string backup = OnlyFile(dir.File("data/ZabCompiler/backups"));
    const std::string head =
        "カードのフォルダー" + dir.File("card/") + "に書き込んで実行しました(1バイト、";
    const std::string tail = "秒)、バックアップ: " + backup;
    ASSERT_GT(Line().size(), head.size() + tail.size());
    EXPECT_EQ(Line().substr(0, head.size()), head);
    EXPECT_EQ(Line().substr(Line().size() - tail.size()), tail);
    EXPECT_TRUE(
        std::regex_match(Line().substr(head.size(), Line().size() - head.size() - tail.size()),
                         std::regex("[0-9]+\\.[0-9]")))
        << Line();
  }
  // Over Wi-Fi: the card's address, the bytes, the time.
  {
    ScopedEnv lower("no_proxy", std::string("127.0.0.1,localhost"));
    ScopedEnv upper("NO_PROXY", std::string("127.0.0.1,localhost"));
    ScopedEnv temp(kTempFolderVariable, dir.path());
    LoopbackHttpServer server(
        {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
    ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST", server.HostPort()).ok());
    controls.SetChecked(kCheckFlashAir, true);
    ASSERT_TRUE(DirectRunCommand(context, controls));
    EXPECT_TRUE(std::regex_match(
        Line(), std::regex("FlashAir\\[" + server.HostPort() +
                           "\\]に送って実行しました\\(1バイト、[0-9]+\\.[0-9]秒\\)")))
        << Line();
  }
  // A card that cannot be reached, and a card folder that is not chosen.
  ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST",
                                 "127.0.0.1:" + std::to_string(UnusedLoopbackPort()))
                  .ok());
  EXPECT_FALSE(DirectRunCommand(context, controls));
  EXPECT_EQ(ui.Numbers().back(), 111);
  EXPECT_EQ(Line(), "直接実行に失敗しました");
  context.remoteDirectory = dir.File("nowhere/");
  controls.SetChecked(kCheckFlashAir, false);
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(DirectRunCommand(context, controls));
  EXPECT_EQ(Line(), "直接実行を取り消しました");
}

TEST_F(StatusLineTest, SettingsCommandsSayWhatTheyChose) {
  const struct {
    void (*command)(TransferContext&, WindowControls&);
    std::optional<std::string> chosen;
    std::string line;
  } cases[] = {
      {FolderSettingCommand, dir.File("lib/SUB.ZM4"),
       "プログラムフォルダーを" + dir.File("lib") + "にしました"},
      {FolderSettingCommand, std::nullopt, "フォルダー設定を取り消しました"},
      {RemoteSettingCommand, dir.File("card/ADDON/REMOTE.LOG"),
       "カードのフォルダーを" + dir.File("card/") + "にしました"},
      {RemoteSettingCommand, std::nullopt, "リモート設定を取り消しました"},
  };
  for (const auto& c : cases) {
    ui.files.push_back(c.chosen);
    c.command(context, controls);
    EXPECT_EQ(Line(), c.line);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// The texts as the commands compose them from what a write or a run reports.
TEST(StatusLineTexts, ComposeEveryPlaceAProgramCanGo) {
  WriteReport appended;
  appended.kind = WriteKind::StartupAppended;
  appended.slot = DispatchSlot{7, 0x2820B, 0x31000, 0};
  appended.position = 0x40009;
  appended.length = 300;
  WriteReport atBase;
  atBase.kind = WriteKind::StartupAtBase;
  atBase.position = 0x420000;
  atBase.length = 12;
  const struct {
    std::string made, expected;
  } cases[] = {
      {WrittenStatus("/c/STARTUP.BIN", appended, "こんにちは", ""),
       "/c/"
       "STARTUP.BINの最後(位置0x00040009)に認識番号7[こんにちは]のプログラムを追加しました("
       "300バイト)"},
      {WrittenStatus("/c/STARTUP.BIN", atBase, "", "/b/backup-3_c_STARTUP.BIN"),
       "/c/STARTUP.BINの位置0x00420000に書き込みました(12バイト)、バックアップ: "
       "/b/backup-3_c_STARTUP.BIN"},
      {RanOverFlashAirStatus("flashair", 65536, 2449),
       "FlashAir[flashair]に送って実行しました(65536バイト、2.4秒)"},
      {RanOnCardStatus("/media/card/", 11, 50, ""),
       "カードのフォルダー/media/card/に書き込んで実行しました(11バイト、0.1秒)"},
      {ConvertedStatus(4096, 101), "変換しました(4096バイト、警告101件)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
}

}  // namespace
}  // namespace zab::test
