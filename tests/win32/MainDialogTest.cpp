// The Win32 window as its users meet it, in the test's own thread: the controls against
// template 102, every button through BM_CLICK, the keys, the system menu's About, a file from
// the command line and a dropped one, and whole sessions whose files are compared with what the
// command line writes for the same inputs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The settings file's own WriteProfileString, declared below, is not the system's macro for its
// win.ini function.
#undef WriteProfileString

#include "Win32TestSupport.h"
#include "app/WindowControls.h"
#include "base/MessageCatalogue.h"
#include "base/Version.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/SameBytesPrograms.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "support/WordSession.h"
#include "transfer/TransferContext.h"
#include "win32/MainDialog.h"
#include "win32/Resource.h"

namespace zab::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using win::Widen;

const std::string kTitle = "ザボプログラムコンパイラー";

class MainDialogTest : public ::testing::Test {
 protected:
  // The window over the settings file as it stands now, questions going to the script.
  win32::MainDialog& Open() {
    window = std::make_unique<win32::MainDialog>(UserFiles{settings, false, {}}, &ui);
    EXPECT_TRUE(window->Create(SW_SHOWNOACTIVATE));
    ui.owner = window->hwnd();
    return *window;
  }
  HWND Control(int id) { return window->Control(id); }
  void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  bool Enabled(int id) { return IsWindowEnabled(Control(id)) != FALSE; }
  std::string Setting(const std::string& section, const std::string& key) {
    return ReadProfileString(settings, section, key, "<absent>");
  }
  // A key as the window's message loop hands it to the dialog manager.
  bool Key(HWND target, WPARAM key) {
    MSG msg{target, WM_KEYDOWN, key, 0, 0, {0, 0}};
    const bool taken = IsDialogMessageW(window->hwnd(), &msg) != FALSE;
    win32::PumpMessages();
    return taken;
  }
  // Rect of a control in the dialog's client pixels, and the template's dialog units in pixels
  // by the dialog's own conversion.
  RECT PlaceOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The template's place in pixels as the dialog manager makes it: the corner and the size are
  // each converted by the dialog's own MapDialogRect.
  RECT Units(HWND dialog, int x, int y, int w, int h) {
    RECT r{x, y, w, h};
    MapDialogRect(dialog, &r);
    return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
  }

  TempDir dir;
  std::string settings = dir.File("ZabCompiler.ini");
  WindowTestUserInterface ui;
  std::unique_ptr<win32::MainDialog> window;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST_F(MainDialogTest, EveryControlHasItsIdCaptionPlaceSizeAndStateFromTheTemplate) {
  win32::MainDialog& w = Open();
  const HWND dialog = w.hwnd();
  EXPECT_EQ(TextOf(dialog), kTitle);
  RECT client;
  GetClientRect(dialog, &client);
  const RECT whole = Units(dialog, 0, 0, 275, 168);
  EXPECT_EQ(client.right, whole.right);
  EXPECT_EQ(client.bottom, whole.bottom);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"MS UI Gothic");

  enum Kind { Push, Default, Check, Field, Label, Status };
  const struct {
    int id;
    Kind kind;
    const char* caption;
    int x, y, width, height;
    bool enabled;
    int rightLimit = 0;  // a box: the column of the next control to its right
  } template102[] = {
      {kButtonLoad, Default, "読込み", 16, 140, 50, 14, true},
      {kButtonClose, Push, "閉じる", 218, 140, 50, 14, true},
      {kButtonConvert, Push, "変換", 77, 140, 50, 14, false},
      {kButtonWrite, Push, "書出し", 138, 140, 50, 14, false},
      {kCheckLedConvert, Check, "LEDアドレス変更", 27, 31, 68, 13, true, 105},
      {kCheckTorqueConvert, Check, "サーボトルク変更", 105, 31, 58, 13, true, 170},
      {kFieldServoTorque, Field, "80", 170, 32, 21, 14, true},
      {-1, Label, "%", 195, 35, 8, 11, true},
      {kCheckFaceConvert, Check, "顔の向き判定変更", 27, 55, 68, 13, true, 105},
      {kCheckStartWait, Check, "開始時間調整", 105, 54, 58, 13, true, 170},
      {kFieldStartWaitTime, Field, "30", 170, 55, 21, 14, false},
      {kCheckFlashAir, Check, "FlashAir", 27, 83, 42, 13, true, 105},
      {kCheckCallWait, Check, "CALL時間調整", 105, 83, 59, 13, true, 271},
      {kButtonDirectRun, Push, "直接実行", 16, 113, 50, 14, false},
      {kButtonFolderSetting, Push, "フォルダー設定", 138, 113, 50, 14, true},
      {kButtonRemoteSetting, Push, "リモート設定", 77, 113, 50, 14, true},
      {kStatusLine, Status, "", 16, 8, 252, 12, true},
  };
  // Without a settings file the fields show the defaults, and the start wait's is off with its box.
  // The children in the dialog's order are the tab order, as the template lists them.
  const std::vector<HWND> children = ChildrenOf(dialog);
  ASSERT_EQ(children.size(), std::size(template102));
  for (size_t i = 0; i < children.size(); ++i) {
    const auto& c = template102[i];
    SCOPED_TRACE(c.caption);
    const HWND control = children[i];
    EXPECT_EQ(GetDlgCtrlID(control), c.id);
    EXPECT_EQ(TextOf(control), c.caption);
    const RECT place = PlaceOf(control);
    const RECT wanted = Units(dialog, c.x, c.y, c.width, c.height);
    if (c.kind == Check) {
      // A box whose caption the face draws wider than its place reaches up to the next control.
      EXPECT_TRUE(place.left == wanted.left && place.top == wanted.top &&
                  place.bottom == wanted.bottom && place.right >= wanted.right &&
                  place.right <= Units(dialog, c.rightLimit, 0, 0, 0).left)
          << Show(place) << " vs " << Show(wanted);
    } else {
      EXPECT_TRUE(SameRect(place, wanted)) << Show(place) << " vs " << Show(wanted);
    }
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, c.enabled);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    switch (c.kind) {
      case Push: EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON); break;
      case Default: EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON); break;
      case Check: EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX); break;
      case Field:
        EXPECT_EQ(ClassOf(control), "Edit");
        EXPECT_NE(style & ES_AUTOHSCROLL, 0);
        break;
      case Label: EXPECT_EQ(ClassOf(control), "Static"); break;
      case Status:
        // Read-only but selectable, one line without a border, as the Qt window has it.
        EXPECT_EQ(ClassOf(control), "Edit");
        EXPECT_NE(style & ES_READONLY, 0);
        EXPECT_NE(style & ES_AUTOHSCROLL, 0);
        EXPECT_EQ(style & (WS_BORDER | ES_MULTILINE), 0);
        break;
    }
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.kind != Label);
  }
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), kButtonLoad);
  EXPECT_EQ(GetFocus(), Control(kButtonLoad));
  EXPECT_NE(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0),
            SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
  EXPECT_NE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

  // The system menu ends with the About entry of string 101.
  const HMENU menu = GetSystemMenu(dialog, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
  wchar_t entry[128] = {};
  GetMenuStringW(menu, count - 1, entry, 128, MF_BYPOSITION);
  EXPECT_EQ(win::Narrow(std::wstring(entry)), std::string(MessageText(MessageId::AboutMenu)));
}

TEST_F(MainDialogTest, TheIconHoldsEverySizeWindowsAsksFor) {
  // The icon group of resource 128: its entries' widths (0 stands for 256).
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(group, nullptr);
  const int entries = group[4] | (group[5] << 8);
  std::vector<int> sizes;
  for (int i = 0; i < entries; ++i) {
    const int width = group[6 + 14 * i];
    sizes.push_back(width == 0 ? 256 : width);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  // Each size loads as an icon of that size.
  for (int size : {16, 32, 48, 256}) {
    const HICON icon = static_cast<HICON>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST_F(MainDialogTest, AboutFromTheSystemMenuShowsTheProductLineAndClosesOnOk) {
  Open();
  std::string line;
  WhenShown about("バージョン情報", [&line](HWND box) {
    line = TextOf(GetDlgItem(box, IDC_ABOUT_LINE));
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  SendMessageW(window->hwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  EXPECT_TRUE(about.acted());
  EXPECT_EQ(line, std::string("ザボプログラムコンパイラー Version ") + kVersion);
  EXPECT_FALSE(window->closed());
}

TEST_F(MainDialogTest, OptionBoxesSwitchTheirFieldsAndTheSettingsFillThem) {
  WriteFile(settings,
            "[PROGRAM]\r\nLED_CONVERT=1\r\nSERVO_TORQUE_CONVERT=1\r\nSERVO_TORQUE=80\r\n");
  Open();
  EXPECT_EQ(IsDlgButtonChecked(window->hwnd(), kCheckLedConvert), BST_CHECKED);
  EXPECT_EQ(window->FieldText(kFieldServoTorque), "80");
  EXPECT_TRUE(Enabled(kFieldServoTorque));
  EXPECT_FALSE(Enabled(kFieldStartWaitTime));
  Click(kCheckTorqueConvert);
  EXPECT_FALSE(Enabled(kFieldServoTorque));
  Click(kCheckStartWait);
  EXPECT_TRUE(Enabled(kFieldStartWaitTime));
  EXPECT_EQ(window->FieldText(kFieldServoTorque), "80");
  // The number fields take digits only.
  SetWindowTextW(Control(kFieldStartWaitTime), L"");
  SendMessageW(Control(kFieldStartWaitTime), WM_CHAR, L'-', 0);
  SendMessageW(Control(kFieldStartWaitTime), WM_CHAR, L'7', 0);
  EXPECT_EQ(window->FieldText(kFieldStartWaitTime), "7");
}

// The programs of the command line's same-bytes test, compiled through the window with the
// default options: Load, Convert, Write give the images the Linux build wrote.
TEST_F(MainDialogTest, LoadConvertWriteGiveTheImagesTheCommandLineWrites) {
  const std::string folder = dir.File("ロボット 動作");
  std::filesystem::create_directory(FsPath(folder));
  test::CopySameBytesPrograms(folder);
  Open();
  // The called programs are looked up in the programs' folder, set as a user sets it.
  ui.files.push_back(JoinPath(folder, "GEN1.ZM4"));
  Click(kButtonFolderSetting);

  for (const test::SameBytesCase& c : test::kSameBytesCases) {
    SCOPED_TRACE(c.program);
    ui.boxes.clear();
    ui.files.push_back(JoinPath(folder, c.program));
    Click(kButtonLoad);
    EXPECT_EQ(TextOf(window->hwnd()), kTitle + " - " + c.program);
    ASSERT_TRUE(Enabled(kButtonConvert));
    Click(kButtonConvert);
    ASSERT_EQ(ui.Numbers(), std::vector<int>{109}) << ui.boxes.front().text;
    ASSERT_TRUE(Enabled(kButtonWrite));
    const std::string image = JoinPath(folder, std::string("OUT-") + c.image);
    ui.files.push_back(image);
    Click(kButtonWrite);
    EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 105}));
    const Bytes expected = test::SameBytesExpected(c);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadBytes(image), expected);
  }
  // The Write dialog is the save kind, for .BIN files, and asks before replacing a file.
  const FileDialogRequest& write = ui.fileRequests.back();
  EXPECT_EQ(write.kind, FileDialogKind::Save);
  EXPECT_EQ(write.defaultExtension, "BIN");
  ASSERT_TRUE(write.confirmChoice);
  ui.answers.push_back(Answer::No);
  EXPECT_FALSE(write.confirmChoice(JoinPath(folder, "OUT-GEN6.BIN")));
  EXPECT_EQ(ui.Numbers().back(), 180);
}

// The status line (1010): last in the tab order, read-only but selectable, and saying after each
// command what the app's status texts say for it.
TEST_F(MainDialogTest, TheStatusLineIsLastInTheTabOrderAndSaysWhatLoadConvertAndWriteDid) {
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");  // 16 bytes, compiled to one
  Open();
  const HWND dialog = window->hwnd();
  const HWND status = Control(kStatusLine);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(TextOf(status), "");
  EXPECT_EQ(GetNextDlgTabItem(dialog, Control(kButtonRemoteSetting), FALSE), status);
  EXPECT_EQ(GetNextDlgTabItem(dialog, status, FALSE), Control(kButtonLoad));

  const struct {
    int button;
    std::optional<std::string> chosen;
    std::string line;
  } steps[] = {
      {kButtonLoad, std::nullopt, "読込みを取り消しました"},
      {kButtonLoad, dir.File("MAIN.ZM4"),
       dir.File("MAIN.ZM4") + "を読み込みました(16バイト、呼び出すファイルなし)"},
      {kButtonConvert, std::nullopt, "変換しました(1バイト、警告なし)"},
      {kButtonWrite, dir.File("OUT.BIN"), dir.File("OUT.BIN") + "に書き出しました(1バイト)"},
      {kButtonFolderSetting, std::nullopt, "フォルダー設定を取り消しました"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    if (step.button != kButtonConvert) ui.files.push_back(step.chosen);
    Click(step.button);
    EXPECT_EQ(TextOf(status), step.line);
    // A line too long for the field shows whole in its tooltip.
    ASSERT_NE(window->statusTip(), nullptr);
    std::wstring tip(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(status);
    tool.lpszText = tip.data();
    SendMessageW(window->statusTip(), TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(win::Narrow(std::wstring(tip.c_str())), step.line);
  }
  // The whole line can be selected for copying; typing does not change it.
  const std::wstring shown = Widen(TextOf(status));
  SendMessageW(status, EM_SETSEL, 0, -1);
  DWORD from = 1;
  DWORD to = 0;
  SendMessageW(status, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, shown.size());
  SendMessageW(status, WM_CHAR, L'a', 0);
  EXPECT_EQ(Widen(TextOf(status)), shown);
}

TEST_F(MainDialogTest, ThePickerChoosesTheWordWhoseProgramWriteReplacesInStartupBin) {
  const std::string folder = dir.File("card");
  std::filesystem::create_directories(folder);
  LayOutWordSession(folder);
  WriteFile(dir.File("Ninshiki.csv"), kWordSessionWordList);
  WriteFile(settings, "[PROGRAM]\r\nDIRECTORY=" + folder + "\r\n");
  ScopedEnv dataHome(kDataFolderVariable, dir.File("data"));
  Open();
  ui.nativePicker = true;

  ui.files.push_back(folder + "/MAIN.ZM4");
  Click(kButtonLoad);
  Click(kButtonConvert);
  ui.files.push_back(folder + "/STARTUP.BIN");
  ui.answers.push_back(Answer::Ok);  // 129: appended at the end
  std::vector<std::string> words;
  WhenShown picker("音声認識語入力", [&words](HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_PICKER_LIST);
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      words.push_back(win::Narrow(std::wstring(text)));
    }
    const auto at = std::find(words.begin(), words.end(), std::string("ハロー"));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at - words.begin()), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PICKER_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_PICKER_NUMBER)), "300");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  Click(kButtonWrite);
  EXPECT_TRUE(picker.acted());
  EXPECT_NE(std::find(words.begin(), words.end(), std::string("ハロー")), words.end());
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 129, 191}));

  const Bytes expected = WordSessionStartupImageWritten();
  EXPECT_EQ(ReadBytes(folder + "/STARTUP.BIN"), expected);
  // Backed up under the local application data first.
  const std::string said =
      "バイナリープログラムの書き込みに成功しました\n書き込み前のSTARTUP.BINのバックアップ:\n";
  ASSERT_EQ(ui.boxes.back().text.substr(0, said.size()), said);
  const std::string backup = ui.boxes.back().text.substr(said.size());
  const std::string backups = dir.File("data/ZabCompiler/backups/");
  EXPECT_EQ(backup.substr(0, backups.size()), backups);
  EXPECT_EQ(ReadBytes(backup), WordSessionStartupImage());
}

// The 16 bytes the robot's firmware reads from ADDON/REMOTE.LOG: FE FF, 904 little-endian, zeros.
const Bytes kRemoteCommandRecord = {0xFE, 0xFF, 0x88, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(MainDialogTest, DirectRunWritesIntoTheCardFolderAndSendsToTheCard) {
  ScopedEnv dataHome(kDataFolderVariable, dir.File("data"));
  ScopedEnv noProxy("no_proxy", std::string("127.0.0.1,localhost"));
  const std::string card = dir.File("card") + "/";
  std::filesystem::create_directories(card + "ADDON");
  WriteBytes(card + "ADDON/REMOTE.LOG", Bytes(40, 0x55));
  WriteBytes(card + "STARTUP.BIN", Bytes(0x420000 + 16, 0x11));
  WriteFile(dir.File("RUN.ZM4"), "<jump adr=\"0\">\r\n");
  LoopbackHttpServer server(
      {LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::Status(200, "Success")});
  WriteFile(settings, "[REMOTE]\r\nFLASHAIR_HOST=" + server.HostPort() + "\r\n");
  Open();
  ui.files.push_back(dir.File("RUN.ZM4"));
  Click(kButtonLoad);
  Click(kButtonConvert);
  ASSERT_TRUE(Enabled(kButtonDirectRun));

  // The card folder: the program at 0x420000 in STARTUP.BIN, then the run record.
  ui.files.push_back(card + "ADDON/REMOTE.LOG");
  Click(kButtonRemoteSetting);
  Click(kButtonDirectRun);
  Bytes expected(0x420000 + 16, 0x11);
  const Bytes program = {0x81, 0x00, 0x00, 0x42, 0x00, 0x83};  // jump 0 moved to 0x420000
  std::copy(program.begin(), program.end(), expected.begin() + 0x420000);
  EXPECT_EQ(ReadBytes(card + "STARTUP.BIN"), expected);
  EXPECT_EQ(ReadBytes(card + "ADDON/REMOTE.LOG"), kRemoteCommandRecord);
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 192}));

  // The FlashAir card: the folder request, then TEMP.BIN with the same program.
  SendMessageW(Control(kCheckFlashAir), BM_CLICK, 0, 0);
  ASSERT_TRUE(window->IsChecked(kCheckFlashAir));
  Click(kButtonDirectRun);
  EXPECT_TRUE(ui.progressShown);
  EXPECT_EQ(ui.progressDone, 1);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET /upload.cgi?WRITEPROTECT=OFF&UPDIR=/ADDON ", 0), 0u);
  EXPECT_EQ(requests[1].rfind("POST /upload.cgi ", 0), 0u);
  const std::string body(program.begin(), program.end());
  EXPECT_NE(requests[1].find("TEMP.BIN"), std::string::npos);
  EXPECT_NE(requests[1].find(body), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(window->hwnd()));
}

TEST_F(MainDialogTest, CancelOrEscapeInTheProgressDialogStopsASlowUploadWithinASecond) {
  ScopedEnv noProxy("no_proxy", std::string("127.0.0.1,localhost"));
  WriteFile(dir.File("RUN.ZM4"), "<jump adr=\"0\">\r\n");
  WriteFile(settings, "[REMOTE]\r\nFLASH_AIR=1\r\n");
  Open();
  ASSERT_TRUE(window->IsChecked(kCheckFlashAir));
  ui.files.push_back(dir.File("RUN.ZM4"));
  Click(kButtonLoad);
  Click(kButtonConvert);

  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "キャンセル");
    // The card takes the folder request and never answers the upload.
    LoopbackHttpServer server({LoopbackReply::Status(200, "SUCCESS"), LoopbackReply::NoAnswer()});
    ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST", server.HostPort()).ok());
    ui.boxes.clear();
    ui.progressDone = 0;
    Clock::time_point pressed;
    bool ownerDisabled = false;
    WhenShown progress("ZabCompiler", [&](HWND dialog) {
      // The window waits under the dialog while the upload runs.
      ownerDisabled = !IsWindowEnabled(window->hwnd());
      Sleep(300);
      pressed = Clock::now();
      if (escape) {
        // As the keyboard sends it: through the thread's queue to the dialog's focused button.
        PostMessageW(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
      } else {
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
      }
    });
    Click(kButtonDirectRun);
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    ASSERT_TRUE(progress.acted());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(ui.Numbers(), std::vector<int>{175});
    EXPECT_EQ(ui.progressDone, 1);
    EXPECT_EQ(ui.progress.hwnd(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window->hwnd()));
  }
}

TEST_F(MainDialogTest, EnterPressesTheFocusedButtonElseLoadAndEscapeRunsClose) {
  Open();
  // The focus on Folder setting: Enter runs it (its dialog offers programs only).
  SendMessageW(window->hwnd(), WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(Control(kButtonFolderSetting)), TRUE);
  ui.files.push_back(std::nullopt);
  Key(Control(kButtonFolderSetting), VK_RETURN);
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].filters.size(), 1u);
  // The focus on a box: Enter presses the default button, Load.
  SendMessageW(window->hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kCheckLedConvert)),
               TRUE);
  ui.files.push_back(std::nullopt);
  const UINT led = IsDlgButtonChecked(window->hwnd(), kCheckLedConvert);
  Key(Control(kCheckLedConvert), VK_RETURN);
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[1].filters.size(), 3u);
  EXPECT_EQ(IsDlgButtonChecked(window->hwnd(), kCheckLedConvert), led);  // Enter is no click

  // Escape is Close: with a compiled program unsaved it asks 102; Cancel keeps the window.
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");
  ui.files.push_back(dir.File("MAIN.ZM4"));
  Click(kButtonLoad);
  Click(kButtonConvert);
  ui.answers.push_back(Answer::Cancel);
  Key(Control(kButtonLoad), VK_ESCAPE);
  EXPECT_EQ(ui.Numbers().back(), 102);
  EXPECT_FALSE(window->closed());
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "<absent>");  // nothing saved
  // The close box asks again; No closes and saves.
  ui.answers.push_back(Answer::No);
  SendMessageW(window->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 102, 102}));
  EXPECT_TRUE(window->closed());
  EXPECT_EQ(window->hwnd(), nullptr);
  EXPECT_EQ(window->context(), nullptr);
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
}

// A DROPFILES block naming `paths`, as the shell hands it over.
HDROP DropOf(const std::vector<std::string>& paths) {
  std::wstring names;
  for (const std::string& path : paths) {
    std::wstring wide = Widen(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    names += wide;
    names += L'\0';
  }
  names += L'\0';
  const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(),
            reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES)));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

TEST_F(MainDialogTest, ADroppedProgramOrBinaryLoadsAsLoadWouldAndOtherDropsAreRefused) {
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");
  WriteBytes(dir.File("prog.bin"), Bytes{0x83});
  WriteFile(dir.File("notes.doc"), "x");
  Open();
  const struct {
    std::vector<std::string> paths;
    std::string caption;
    bool convert, write;
  } drops[] = {
      {{dir.File("notes.doc")}, kTitle, false, false},
      {{dir.File("MAIN.ZM4"), dir.File("prog.bin")}, kTitle, false, false},
      {{dir.File("MAIN.ZM4")}, kTitle + " - MAIN.ZM4", true, false},
      {{dir.File("prog.bin")}, kTitle + " - prog.bin", false, true},
  };
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.caption);
    SendMessageW(window->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(drop.paths)), 0);
    win32::PumpMessages();  // loaded once the drop has ended
    EXPECT_EQ(TextOf(window->hwnd()), drop.caption);
    EXPECT_EQ(Enabled(kButtonConvert), drop.convert);
    EXPECT_EQ(Enabled(kButtonWrite), drop.write);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MainDialogTest, MessageBoxesShowTheCatalogueTextButtonsAndIconOwnedByTheWindow) {
  Open();
  const struct {
    Buttons buttons;
    Icon icon;
    int press;
    Answer answer;
  } cases[] = {
      {Buttons::Ok, Icon::Warning, IDOK, Answer::Ok},
      {Buttons::YesNo, Icon::Information, IDNO, Answer::No},
      {Buttons::YesNoCancel, Icon::Question, IDYES, Answer::Yes},
      {Buttons::OkCancel, Icon::Error, IDCANCEL, Answer::Cancel},
  };
  for (const auto& c : cases) {
    std::vector<int> buttons;
    std::string text;
    HWND owner = nullptr;
    WhenShown box("ZabCompiler", [&](HWND shown) {
      owner = GetWindow(shown, GW_OWNER);
      for (HWND child : ChildrenOf(shown)) {
        if (!IsWindowVisible(child)) continue;
        if (ClassOf(child) == "Button") buttons.push_back(GetDlgCtrlID(child));
        if (ClassOf(child) == "Static" && !TextOf(child).empty()) text = TextOf(child);
      }
      SendMessageW(GetDlgItem(shown, c.press), BM_CLICK, 0, 0);
    });
    const Answer answer = window->prompter().ShowMessage(
        102, "コンパイルしたプログラムが\n保存されていません", c.buttons, c.icon, {});
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(owner, window->hwnd());
    EXPECT_EQ(text, "コンパイルしたプログラムが\r\n保存されていません");
    std::sort(buttons.begin(), buttons.end());
    const std::vector<int> expected =
        c.buttons == Buttons::Ok         ? std::vector<int>{IDOK}
        : c.buttons == Buttons::OkCancel ? std::vector<int>{IDOK, IDCANCEL}
        : c.buttons == Buttons::YesNo    ? std::vector<int>{IDYES, IDNO}
                                         : std::vector<int>{IDCANCEL, IDYES, IDNO};
    EXPECT_EQ(buttons, expected);
  }
}

// リモート設定 with the FlashAir box checked opens the card-address dialog (template 105): its
// texts from the catalogue, a refused address kept for retyping, 接続テスト against a card on
// 127.0.0.1 with its line, typing that clears it, and OK storing the address.
TEST_F(MainDialogTest, RemoteSettingWithFlashAirEditsTheCardAddressAndTestsTheCard) {
  ScopedEnv noProxy("no_proxy", std::string("127.0.0.1,localhost"));
  LoopbackHttpServer card({LoopbackReply::Status(200, "SUCCESS")});
  const std::string host = card.HostPort();
  Open();
  ui.nativeCardDialog = true;
  Click(kCheckFlashAir);
  ASSERT_TRUE(window->IsChecked(kCheckFlashAir));

  struct Seen {
    std::string label, test, note, initial, tested, retyped;
    bool stayedOnRefusal = false;
    DWORD selectedTo = 0;
    std::vector<int> order;
  } seen;
  WhenShown dialog("リモート設定(FlashAir)", [&](HWND d) {
    const auto text = [d](int id) { return TextOf(GetDlgItem(d, id)); };
    seen.label = text(IDC_CARD_LABEL);
    seen.test = text(IDC_CARD_TEST);
    seen.note = text(IDC_CARD_NOTE);
    seen.initial = text(IDC_CARD_ADDRESS);
    for (HWND at = GetNextDlgTabItem(d, GetDlgItem(d, IDC_CARD_ADDRESS), FALSE);
         at && at != GetDlgItem(d, IDC_CARD_ADDRESS) && seen.order.size() < 8;
         at = GetNextDlgTabItem(d, at, FALSE)) {
      seen.order.push_back(GetDlgCtrlID(at));
    }
    const HWND field = GetDlgItem(d, IDC_CARD_ADDRESS);
    // A malformed address: OK says so (message 252) and the dialog stays, the address selected.
    SetWindowTextW(field, L"http://flashair");
    SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    seen.stayedOnRefusal = IsWindow(d) && IsWindowVisible(d);
    DWORD from = 1;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&seen.selectedTo));
    EXPECT_EQ(from, 0u);
    // The card's address, tested, then typed on (which clears the line), then back.
    SetWindowTextW(field, Widen(host).c_str());
    SendMessageW(GetDlgItem(d, IDC_CARD_TEST), BM_CLICK, 0, 0);
    seen.tested = text(IDC_CARD_RESULT);
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessageW(field, WM_CHAR, L'0', 0);
    seen.retyped = text(IDC_CARD_RESULT);
    SetWindowTextW(field, Widen(host).c_str());
    SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  Click(kButtonRemoteSetting);
  EXPECT_TRUE(dialog.acted());
  EXPECT_EQ(ui.cardAddressCalls, 1);
  EXPECT_EQ(seen.label, "FlashAirのアドレス(ホスト名、またはホスト名:ポート番号)");
  EXPECT_EQ(seen.test, "接続テスト");
  EXPECT_EQ(seen.note,
            "接続テストは直接実行と同じく、FlashAirのアップロード先をADDONフォルダーにし、書き込み"
            "禁止を解除します。");
  EXPECT_EQ(seen.initial, "flashair");
  // From the field: 接続テスト, OK, キャンセル, then the result line.
  EXPECT_EQ(seen.order, (std::vector<int>{IDC_CARD_TEST, IDOK, IDCANCEL, IDC_CARD_RESULT}));
  EXPECT_TRUE(seen.stayedOnRefusal);
  EXPECT_EQ(seen.selectedTo, std::string("http://flashair").size());
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.front().number, 252);
  EXPECT_EQ(seen.tested, "接続テスト: FlashAirはSUCCESSと応答しました。");
  EXPECT_TRUE(ui.progressShown);
  EXPECT_EQ(seen.retyped, "");
  EXPECT_EQ(card.Requests().size(), 1u);
  EXPECT_EQ(Setting("REMOTE", "FLASHAIR_HOST"), host);
  EXPECT_EQ(TextOf(Control(kStatusLine)), "FlashAirのアドレスを" + host + "にしました");
}

// Every visible window inside `dialog`, at any depth, with its class and text.
std::vector<std::pair<std::string, std::string>> VisibleTextsIn(HWND dialog) {
  std::vector<std::pair<std::string, std::string>> found;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM lParam) -> BOOL {
        if (IsWindowVisible(child)) {
          reinterpret_cast<std::vector<std::pair<std::string, std::string>>*>(lParam)->emplace_back(
              ClassOf(child), TextOf(child));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool HasText(const std::vector<std::pair<std::string, std::string>>& texts,
             const std::string& text) {
  return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.second == text; });
}

// A box with a reason and details: the text as MessageBoxW shows it, the reason beneath it from
// the start, the details once the area is opened, and the buttons' answers.
TEST_F(MainDialogTest, ABoxWithAReasonAndDetailsShowsThemBeneathTheTextAndAnswers) {
  Open();
  const MessageExtras extras{"行 3、列 5: サイズは1、2、4のどれかです",
                             {"MAIN.ZM4 行 2、列 1: 一つ目", "MAIN.ZM4 行 4、列 1: 二つ目"}};
  const struct {
    Buttons buttons;
    Icon icon;
    int press;  // 0: the close box
    Answer answer;
  } cases[] = {
      {Buttons::YesNo, Icon::Question, IDNO, Answer::No},
      {Buttons::YesNoCancel, Icon::Warning, IDYES, Answer::Yes},
      {Buttons::Ok, Icon::Error, 0, Answer::Ok},
      {Buttons::OkCancel, Icon::Information, 0, Answer::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<std::pair<std::string, std::string>> opened;
    std::vector<int> buttons;
    HWND owner = nullptr;
    int defaultButton = 0;
    WhenShown box("ZabCompiler", [&](HWND shown) {
      owner = GetWindow(shown, GW_OWNER);
      before = VisibleTextsIn(shown);
      for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
        const HWND button = GetDlgItem(shown, id);
        if (button && IsWindowVisible(button)) buttons.push_back(id);
        if (button && (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          defaultButton = id;
        }
      }
      // The details' control: the button that is none of the answers.
      EnumChildWindows(
          shown,
          [](HWND child, LPARAM) -> BOOL {
            const int id = GetDlgCtrlID(child);
            if (ClassOf(child) == "Button" && IsWindowVisible(child) && id != IDOK &&
                id != IDCANCEL && id != IDYES && id != IDNO) {
              SendMessageW(child, BM_CLICK, 0, 0);
              return FALSE;
            }
            return TRUE;
          },
          0);
      win32::PumpMessages();
      opened = VisibleTextsIn(shown);
      if (c.press != 0) {
        SendMessageW(GetDlgItem(shown, c.press), BM_CLICK, 0, 0);
      } else {
        PostMessageW(shown, WM_CLOSE, 0, 0);
      }
    });
    const Answer answer = window->prompter().ShowMessage(
        110, "変換に失敗しました\n書式を確かめてください", c.buttons, c.icon, extras);
    EXPECT_TRUE(box.acted());
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(owner, window->hwnd());
    EXPECT_TRUE(HasText(before, "変換に失敗しました\r\n書式を確かめてください"));
    EXPECT_TRUE(HasText(before, extras.reason));
    EXPECT_FALSE(HasText(before, "MAIN.ZM4 行 2、列 1: 一つ目\r\nMAIN.ZM4 行 4、列 1: 二つ目"));
    EXPECT_TRUE(HasText(opened, "MAIN.ZM4 行 2、列 1: 一つ目\r\nMAIN.ZM4 行 4、列 1: 二つ目"));
    EXPECT_TRUE(HasText(opened, extras.reason));
    std::sort(buttons.begin(), buttons.end());
    const std::vector<int> expected =
        c.buttons == Buttons::Ok         ? std::vector<int>{IDOK}
        : c.buttons == Buttons::OkCancel ? std::vector<int>{IDOK, IDCANCEL}
        : c.buttons == Buttons::YesNo    ? std::vector<int>{IDYES, IDNO}
                                         : std::vector<int>{IDCANCEL, IDYES, IDNO};
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(defaultButton,
              c.buttons == Buttons::Ok || c.buttons == Buttons::OkCancel ? IDOK : IDYES);
  }
}

// The window of a process with this caption, if it shows one.
HWND WindowOfProcess(DWORD process, const std::wstring& caption) {
  struct Search {
    DWORD process;
    const std::wstring& caption;
    HWND found = nullptr;
  } search{process, caption};
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner != s->process || !IsWindowVisible(hwnd)) return TRUE;
        wchar_t text[256] = {};
        GetWindowTextW(hwnd, text, 256);
        if (s->caption != text) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// ZabCompiler.exe started with a file (a Japanese name, through the wide command line): the
// window comes up with it loaded and named in the caption. The time it takes is recorded (the
// window is to be up within a second).
TEST(ZabCompilerExe, StartsWithTheFileOfItsCommandLineLoaded) {
  TempDir dir;
  WriteFile(dir.File("起動テスト.ZM4"), "<medit></medit>\n");
  WriteFile(dir.File("ZabCompiler.ini"), "");
  std::wstring command = L"\"" + Widen(ZAB_WIN32_EXE) + L"\" --settings \"" +
                         Widen(dir.File("ZabCompiler.ini")) + L"\" \"" +
                         Widen(dir.File("起動テスト.ZM4")) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  const std::wstring caption = Widen(kTitle + " - 起動テスト.ZM4");
  HWND shown = nullptr;
  while (!shown && Clock::now() - start < 10s) {
    shown = WindowOfProcess(process.dwProcessId, caption);
    if (!shown) Sleep(10);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_NE(shown, nullptr);
  if (shown) {
    RecordProperty("SecondsUntilTheWindowIsUp", std::to_string(seconds));
    std::printf("ZabCompiler.exe window up after %.3f s\n", seconds);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(shown, kButtonConvert)));
    // The close box: nothing unsaved, so it closes and the program ends.
    PostMessageW(shown, WM_CLOSE, 0, 0);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, shown ? 0u : 1u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// A copy carried on a stick: the ZabCompiler.ini beside the executable is read at start and
// written at close, as zabc.exe finds it.
TEST(ZabCompilerExe, APortableSettingsFileBesideTheExecutableIsTheOneUsed) {
  TempDir dir;
  const std::string exe = dir.File("ZabCompiler.exe");
  ASSERT_TRUE(CopyFileW(Widen(ZAB_WIN32_EXE).c_str(), Widen(exe).c_str(), FALSE));
  WriteFile(dir.File("ZabCompiler.ini"), "[PROGRAM]\r\nLED_CONVERT=0\r\nSERVO_TORQUE=55\r\n");
  std::wstring command = L"\"" + Widen(exe) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  const Clock::time_point start = Clock::now();
  HWND shown = nullptr;
  while (!shown && Clock::now() - start < 10s) {
    shown = WindowOfProcess(process.dwProcessId, Widen(kTitle));
    if (!shown) Sleep(10);
  }
  EXPECT_NE(shown, nullptr);
  if (shown) {
    EXPECT_EQ(IsDlgButtonChecked(shown, kCheckLedConvert), BST_UNCHECKED);
    // Asked of the field itself: another process's controls keep their texts to themselves.
    wchar_t field[16] = {};
    SendMessageW(GetDlgItem(shown, kFieldServoTorque), WM_GETTEXT, 16,
                 reinterpret_cast<LPARAM>(field));
    EXPECT_EQ(std::wstring(field), L"55");
    // A box changed in the window is kept in the same file at close.
    SendMessageW(GetDlgItem(shown, kCheckCallWait), BM_CLICK, 0, 0);
    PostMessageW(shown, WM_CLOSE, 0, 0);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(ReadProfileString(dir.File("ZabCompiler.ini"), "PROGRAM", "CALL_WAIT", "<absent>"),
            "1");
  EXPECT_EQ(ReadProfileString(dir.File("ZabCompiler.ini"), "PROGRAM", "SERVO_TORQUE", "<absent>"),
            "55");
}

}  // namespace
}  // namespace zab::test
