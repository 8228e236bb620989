// The main window's wiring: ids, captions, places, initial states from the settings file, the
// option boxes, every button to its command, Close by button, Escape and close box, and About.
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/WindowControls.h"
#include "gui/AboutDialog.h"
#include "gui/DialogLayout.h"
#include "gui/MainWindow.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/TransferContext.h"

namespace zab::test {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { App(); }

  // The window over the settings file as it stands now, questions going to the script.
  gui::MainWindow& Open() {
    window = std::make_unique<gui::MainWindow>(settings, &ui);
    window->show();
    return *window;
  }
  QPushButton* Button(int id) { return qobject_cast<QPushButton*>(window->Control(id)); }
  QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(window->Control(id)); }
  QLineEdit* Field(int id) { return qobject_cast<QLineEdit*>(window->Control(id)); }
  std::string Setting(const std::string& section, const std::string& key) {
    return ReadProfileString(settings, section, key, "<absent>");
  }
  // Loads MAIN.ZM4 through the Load button and compiles it through Convert.
  void LoadAndConvert() {
    WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");
    ui.files.push_back(dir.File("MAIN.ZM4"));
    Button(kButtonLoad)->click();
    Button(kButtonConvert)->click();
    ASSERT_EQ(ui.Numbers(), std::vector<int>{109});
  }

  TempDir dir;
  std::string settings = dir.File("ZabCompiler.ini");
  ScriptedUserInterface ui;
  std::unique_ptr<gui::MainWindow> window;
};

TEST_F(MainWindowTest, ControlsCarryTheirIdsCaptionsAndPlaces) {
  gui::MainWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー"));
  const gui::DialogUnits du(w.font());
  EXPECT_EQ(w.size(), QSize(du.X(275), du.Y(168)));

  const struct {
    int id;
    const char* caption;
    int x, y, width, height;
  } buttons[] = {
      {kButtonLoad, "読込み", 16, 140, 50, 14},
      {kButtonClose, "閉じる", 218, 140, 50, 14},
      {kButtonConvert, "変換", 77, 140, 50, 14},
      {kButtonWrite, "書出し", 138, 140, 50, 14},
      {kButtonDirectRun, "直接実行", 16, 113, 50, 14},
      {kButtonFolderSetting, "フォルダー設定", 138, 113, 50, 14},
      {kButtonRemoteSetting, "リモート設定", 77, 113, 50, 14},
  };
  for (const auto& b : buttons) {
    ASSERT_NE(Button(b.id), nullptr) << b.id;
    EXPECT_EQ(Button(b.id)->text(), QString::fromUtf8(b.caption)) << b.id;
    EXPECT_EQ(Button(b.id)->geometry(), du.Rect(b.x, b.y, b.width, b.height)) << b.id;
  }
  const struct {
    int id;
    const char* caption;
  } boxes[] = {{kCheckLedConvert, "LEDアドレス変更"},
               {kCheckTorqueConvert, "サーボトルク変更"},
               {kCheckFaceConvert, "顔の向き判定変更"},
               {kCheckStartWait, "開始時間調整"},
               {kCheckFlashAir, "FlashAir"},
               {kCheckCallWait, "CALL時間調整"}};
  for (const auto& b : boxes) {
    ASSERT_NE(Box(b.id), nullptr) << b.id;
    EXPECT_EQ(Box(b.id)->text(), QString::fromUtf8(b.caption)) << b.id;
  }
  EXPECT_EQ(Field(kFieldServoTorque)->geometry(), du.Rect(170, 32, 21, 14));
  EXPECT_EQ(Field(kFieldStartWaitTime)->geometry(), du.Rect(170, 55, 21, 14));
  // No box reaches into the field beside it.
  EXPECT_LE(Box(kCheckTorqueConvert)->geometry().right(), du.X(170));
  EXPECT_LE(Box(kCheckStartWait)->geometry().right(), du.X(170));

  // Tab order as the template lists the controls; Load has the focus and is the default.
  const std::vector<int> order{kButtonLoad,         kButtonClose,         kButtonConvert,
                               kButtonWrite,        kCheckLedConvert,     kCheckTorqueConvert,
                               kFieldServoTorque,   kCheckFaceConvert,    kCheckStartWait,
                               kFieldStartWaitTime, kCheckFlashAir,       kCheckCallWait,
                               kButtonDirectRun,    kButtonFolderSetting, kButtonRemoteSetting};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    QWidget* next = w.Control(order[i])->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, w.Control(order[i + 1])) << "after " << order[i];
  }
  EXPECT_TRUE(Button(kButtonLoad)->isDefault());
  EXPECT_EQ(w.focusWidget(), Button(kButtonLoad));
}

// The status line: in the empty band above the option boxes at 16, 8, 252, 12 dialog units,
// read-only but selectable, last in the tab order, and saying what each command did.
TEST_F(MainWindowTest, StatusLineSitsAboveTheOptionBoxesAndSaysWhatHappened) {
  gui::MainWindow& w = Open();
  auto* status = qobject_cast<QLineEdit*>(w.Control(kStatusLine));
  ASSERT_NE(status, nullptr);
  // Dialog units to pixels: a quarter of the font's average character width across, an eighth
  // of its height down, rounded.
  const gui::DialogUnits du(w.font());
  const int bw = du.baseWidth();
  const int bh = du.baseHeight();
  const int left = (16 * bw + 2) / 4;
  const int top = (8 * bh + 4) / 8;
  const int right = ((16 + 252) * bw + 2) / 4;
  const int bottom = ((8 + 12) * bh + 4) / 8;
  EXPECT_EQ(status->geometry(), QRect(left, top, right - left, bottom - top));
  // It takes the band only: nothing else lies in it or moves into it.
  for (int id : {kButtonLoad, kButtonClose, kButtonConvert, kButtonWrite, kCheckLedConvert,
                 kCheckTorqueConvert, kFieldServoTorque, kCheckFaceConvert, kCheckStartWait,
                 kFieldStartWaitTime, kCheckFlashAir, kCheckCallWait, kButtonDirectRun,
                 kButtonFolderSetting, kButtonRemoteSetting}) {
    EXPECT_FALSE(status->geometry().intersects(w.Control(id)->geometry())) << id;
  }
  EXPECT_TRUE(status->isReadOnly());
  EXPECT_NE(status->focusPolicy(), Qt::NoFocus);
  // Last in the tab order: after Remote setting, and Tab from it comes back round to Load.
  QWidget* next = w.Control(kButtonRemoteSetting)->nextInFocusChain();
  while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
  EXPECT_EQ(next, status);
  next = status->nextInFocusChain();
  while (next->focusPolicy() == Qt::NoFocus || !next->isEnabled()) next = next->nextInFocusChain();
  EXPECT_EQ(next, w.Control(kButtonLoad));
  EXPECT_TRUE(status->text().isEmpty());

  // The commands set it through the window; its text can be selected for copying.
  LoadAndConvert();
  EXPECT_EQ(status->text(), QStringLiteral("変換しました(1バイト、警告なし)"));
  ui.files.push_back(dir.File("OUT.BIN"));
  Button(kButtonWrite)->click();
  const QString written =
      QString::fromStdString(dir.File("OUT.BIN")) + QStringLiteral("に書き出しました(1バイト)");
  EXPECT_EQ(status->text(), written);
  status->selectAll();
  EXPECT_EQ(status->selectedText(), written);
  ui.files.push_back(std::nullopt);
  Button(kButtonFolderSetting)->click();
  EXPECT_EQ(status->text(), QStringLiteral("フォルダー設定を取り消しました"));
  ui.files.push_back(std::nullopt);
  Button(kButtonRemoteSetting)->click();
  EXPECT_EQ(status->text(), QStringLiteral("リモート設定を取り消しました"));
  // Typing does not change it.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(status, &key);
  EXPECT_EQ(status->text(), QStringLiteral("リモート設定を取り消しました"));
}

TEST_F(MainWindowTest, WithoutSettingsFileTheDefaultsShow) {
  gui::MainWindow& w = Open();
  const struct {
    int id;
    bool checked;
  } boxes[] = {{kCheckLedConvert, true}, {kCheckFaceConvert, true}, {kCheckTorqueConvert, true},
               {kCheckFlashAir, false},  {kCheckCallWait, false},   {kCheckStartWait, false}};
  for (const auto& b : boxes) EXPECT_EQ(w.IsChecked(b.id), b.checked) << b.id;
  EXPECT_EQ(Field(kFieldServoTorque)->text(), QStringLiteral("80"));
  EXPECT_EQ(Field(kFieldStartWaitTime)->text(), QStringLiteral("30"));
  EXPECT_TRUE(Field(kFieldServoTorque)->isEnabled());
  EXPECT_FALSE(Field(kFieldStartWaitTime)->isEnabled());
  for (int id : {kButtonConvert, kButtonWrite, kButtonDirectRun}) {
    EXPECT_FALSE(Button(id)->isEnabled()) << id;
  }
  for (int id : {kButtonLoad, kButtonClose, kButtonFolderSetting, kButtonRemoteSetting}) {
    EXPECT_TRUE(Button(id)->isEnabled()) << id;
  }
  EXPECT_FALSE(Exists(settings));
}

TEST_F(MainWindowTest, SettingsFileSetsBoxesAndFields) {
  WriteFile(settings,
            "[PROGRAM]\nLED_CONVERT=2\nTORQUE_CONVERT=0\nSERVO_TORQUE=65\nSTART_WAIT_CHECK=1\n"
            "START_WAIT_TIME=12\nCALL_WAIT=1\n[REMOTE]\nFLASH_AIR=0\nFLASHAIR=1\n");
  gui::MainWindow& w = Open();
  EXPECT_FALSE(w.IsChecked(kCheckLedConvert));
  EXPECT_FALSE(w.IsChecked(kCheckTorqueConvert));
  EXPECT_FALSE(Field(kFieldServoTorque)->isEnabled());
  EXPECT_EQ(Field(kFieldServoTorque)->text(), QStringLiteral("65"));
  EXPECT_TRUE(w.IsChecked(kCheckStartWait));
  EXPECT_TRUE(Field(kFieldStartWaitTime)->isEnabled());
  EXPECT_EQ(Field(kFieldStartWaitTime)->text(), QStringLiteral("12"));
  EXPECT_TRUE(w.IsChecked(kCheckCallWait));
  EXPECT_TRUE(w.IsChecked(kCheckFlashAir));
}

TEST_F(MainWindowTest, ClickingTheOptionBoxesSwitchesTheirFields) {
  Open();
  const struct {
    int box, field;
  } pairs[] = {{kCheckTorqueConvert, kFieldServoTorque}, {kCheckStartWait, kFieldStartWaitTime}};
  for (const auto& p : pairs) {
    Field(p.field)->setText(QStringLiteral("7"));
    const bool before = Box(p.box)->isChecked();
    Box(p.box)->click();
    EXPECT_EQ(Field(p.field)->isEnabled(), !before) << p.box;
    Box(p.box)->click();
    EXPECT_EQ(Field(p.field)->isEnabled(), before) << p.box;
    EXPECT_EQ(Field(p.field)->text(), QStringLiteral("7"));
  }
}

TEST_F(MainWindowTest, NumberFieldsTakeDigitsOnlyAndConvertRefusesAStoredValueTheyCannotHold) {
  WriteFile(settings, "[PROGRAM]\nTORQUE_CONVERT=1\nSERVO_TORQUE=-5\nSTART_WAIT_CHECK=1\n");
  Open();
  // The stored value is shown as it was read.
  EXPECT_EQ(Field(kFieldServoTorque)->text(), QStringLiteral("-5"));

  // Typed keys other than digits do not reach either field.
  for (const int id : {kFieldServoTorque, kFieldStartWaitTime}) {
    Field(id)->clear();
    Field(id)->setFocus();
    for (const QChar c : QStringLiteral("abc-99+9 9")) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Field(id), &key);
    }
    EXPECT_EQ(Field(id)->text(), QStringLiteral("9999")) << id;
  }

  // A value the field cannot hold stops Convert with a message naming the field; nothing compiles.
  Field(kFieldServoTorque)->setText(QStringLiteral("-5"));
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");
  ui.files.push_back(dir.File("MAIN.ZM4"));
  Button(kButtonLoad)->click();
  Button(kButtonConvert)->click();
  ASSERT_EQ(ui.Numbers(), std::vector<int>{176});
  EXPECT_EQ(ui.boxes[0].text,
            "サーボトルク変更の値[-5]は使えません。\n0以上の整数を入力してください。");
  EXPECT_FALSE(Button(kButtonWrite)->isEnabled());

  Field(kFieldServoTorque)->setText(QStringLiteral("65"));
  Button(kButtonConvert)->click();
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{176, 109}));
  EXPECT_TRUE(Button(kButtonWrite)->isEnabled());
}

TEST_F(MainWindowTest, EachButtonRunsItsCommand) {
  Open();
  LoadAndConvert();
  EXPECT_EQ(ui.fileRequests[0].defaultExtension, "ZM4");
  EXPECT_TRUE(Button(kButtonWrite)->isEnabled());
  EXPECT_TRUE(Button(kButtonDirectRun)->isEnabled());

  ui.files.push_back(dir.File("OUT.BIN"));
  Button(kButtonWrite)->click();
  EXPECT_EQ(ReadBytes(dir.File("OUT.BIN")), Bytes{0x83});
  EXPECT_EQ(ui.Numbers().back(), 105);

  ui.files.push_back(dir.File("lib/SUB.ZM4"));
  Button(kButtonFolderSetting)->click();
  EXPECT_EQ(Setting("PROGRAM", "DIRECTORY"), dir.File("lib"));

  ui.files.push_back(dir.File("card/ADDON/REMOTE.LOG"));
  Button(kButtonRemoteSetting)->click();
  EXPECT_EQ(Setting("REMOTE", "DIRECTORY"), dir.File("card/"));

  // The card folder now has no STARTUP.BIN: the folder road stops with the writer's message.
  std::filesystem::create_directories(dir.File("card/ADDON"));
  WriteFile(dir.File("card/ADDON/REMOTE.LOG"), "");
  Box(kCheckFlashAir)->setChecked(false);
  Button(kButtonDirectRun)->click();
  EXPECT_EQ(ui.Numbers().back(), 108);
  EXPECT_EQ(ui.fileRequests.size(), 4u);

  Button(kButtonClose)->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->context(), nullptr);
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
}

TEST_F(MainWindowTest, EscapeRunsCloseAndCancelKeepsTheWindowOpen) {
  Open();
  LoadAndConvert();
  ui.answers.push_back(Answer::Cancel);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &escape);
  EXPECT_EQ(ui.Numbers().back(), 102);
  EXPECT_TRUE(window->isVisible());
  EXPECT_NE(window->context(), nullptr);
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "<absent>");  // nothing saved

  // The close box asks again; No closes and saves.
  ui.answers.push_back(Answer::No);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 102, 102}));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
}

// Enter presses the push button that has the focus, as on any desktop dialog; only where the
// focus is on something else (an option box) does it press the default button, 読込み.
TEST_F(MainWindowTest, EnterPressesTheFocusedButtonElseLoad) {
  Open();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);

  Button(kButtonFolderSetting)->setFocus();
  ui.files.push_back(dir.File("lib/SUB.ZM4"));
  QApplication::sendEvent(Button(kButtonFolderSetting), &enter);
  EXPECT_EQ(Setting("PROGRAM", "DIRECTORY"), dir.File("lib"));
  EXPECT_FALSE(Button(kButtonConvert)->isEnabled());  // nothing was loaded

  Box(kCheckLedConvert)->setFocus();
  WriteFile(dir.File("MAIN.ZM4"), "<medit></medit>\n");
  ui.files.push_back(dir.File("MAIN.ZM4"));
  QApplication::sendEvent(Box(kCheckLedConvert), &enter);
  EXPECT_TRUE(Button(kButtonConvert)->isEnabled());  // loaded
  EXPECT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_TRUE(ui.files.empty());
}

TEST_F(MainWindowTest, AboutFromTheContextMenuAndF1) {
  gui::MainWindow& w = Open();
  bool aboutShown = false;
  auto checkAbout = [&aboutShown](gui::AboutDialog* about) {
    aboutShown = true;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(about->productLine()->text(),
              QStringLiteral("ザボプログラムコンパイラー Version " ZAB_PROJECT_VERSION));
    about->okButton()->click();
  };

  // The context menu's entry.
  auto* menuTimer = new QTimer(&w);
  menuTimer->setInterval(5);
  QObject::connect(menuTimer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menuTimer->stop();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("バージョン情報 ZabCompiler(&A)..."));
    OnModal<gui::AboutDialog>(checkAbout);
    menu->actions()[0]->trigger();
    menu->close();
  });
  menuTimer->start();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&w, &event);
  QApplication::processEvents();
  EXPECT_TRUE(aboutShown);

  // F1.
  aboutShown = false;
  QShortcut* f1 = nullptr;
  for (QShortcut* s : w.findChildren<QShortcut*>()) {
    if (s->key() == QKeySequence(Qt::Key_F1)) f1 = s;
  }
  ASSERT_NE(f1, nullptr);
  OnModal<gui::AboutDialog>(checkAbout);
  emit f1->activated();
  EXPECT_TRUE(aboutShown);
}

// A file dropped on the window, as the desktop delivers it: entering, then the drop itself.
// Returns whether the window took it; a taken file is loaded once the drop has ended.
bool Drop(gui::MainWindow& w, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  QApplication::processEvents();
  return drop.isAccepted();
}

TEST_F(MainWindowTest, FileFromTheCommandLineLoadsAndNamesItselfInTheCaption) {
  gui::MainWindow& w = Open();
  WriteFile(dir.File("wave.ZM4"), "<medit></medit>\n");
  w.OpenFile(dir.File("wave.ZM4"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー - wave.ZM4"));
  EXPECT_TRUE(Button(kButtonConvert)->isEnabled());
  EXPECT_TRUE(ui.fileRequests.empty());  // no dialog
  Button(kButtonConvert)->click();
  EXPECT_EQ(ui.Numbers(), std::vector<int>{109});

  // A file that fails to load leaves no name behind.
  w.OpenFile(dir.File("missing.ZM4"));
  EXPECT_EQ(ui.Numbers().back(), 103);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー"));
  EXPECT_FALSE(Button(kButtonConvert)->isEnabled());
}

TEST_F(MainWindowTest, DroppedProgramTextOrBinaryLoadsAsLoadWould) {
  gui::MainWindow& w = Open();
  WriteFile(dir.File("wave.zm4"), "<medit></medit>\n");
  WriteFile(dir.File("walk.TXT"), "<medit><block name=\"a\"></medit><jump adr=\"a\">");
  WriteFile(dir.File("PROG.BIN"), std::string(1, '\x83'));
  WriteFile(dir.File("picture.png"), "");
  auto url = [this](const char* name) {
    return QUrl::fromLocalFile(QString::fromStdString(dir.File(name)));
  };

  // Not a file the window takes: another kind, two at once, one not on this machine, a folder.
  EXPECT_FALSE(Drop(w, {url("picture.png")}));
  EXPECT_FALSE(Drop(w, {url("wave.zm4"), url("PROG.BIN")}));
  EXPECT_FALSE(Drop(w, {QUrl(QStringLiteral("https://example.org/wave.ZM4"))}));
  std::filesystem::create_directories(dir.File("folder.ZM4"));
  EXPECT_FALSE(Drop(w, {url("folder.ZM4")}));
  EXPECT_TRUE(ui.boxes.empty());

  ASSERT_TRUE(Drop(w, {url("wave.zm4")}));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー - wave.zm4"));
  EXPECT_TRUE(Button(kButtonConvert)->isEnabled());

  ASSERT_TRUE(Drop(w, {url("PROG.BIN")}));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー - PROG.BIN"));
  EXPECT_FALSE(Button(kButtonConvert)->isEnabled());
  EXPECT_TRUE(Button(kButtonWrite)->isEnabled());

  // The text source's question comes first; Yes turns it into its ZM4 file and loads that.
  ui.answers.push_back(Answer::Yes);
  ASSERT_TRUE(Drop(w, {url("walk.TXT")}));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{119, 127}));
  EXPECT_TRUE(Exists(dir.File("walk.ZM4")));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ザボプログラムコンパイラー - walk.TXT"));
  EXPECT_TRUE(Button(kButtonConvert)->isEnabled());
}

}  // namespace
}  // namespace zab::test
