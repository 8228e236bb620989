// The FlashAir card's address dialog on Qt over its model: its texts and controls, Enter on the
// field (OK) and on the focused 接続テスト button, Escape, a refused address, and the test's line
// from a real card on 127.0.0.1.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "GuiTestSupport.h"
#include "app/CardAddressSetting.h"
#include "app/WindowControls.h"
#include "gui/CardAddressDialog.h"
#include "gui/MainWindow.h"
#include "platform/ProfileFile.h"
#include "gui/QtPrompter.h"
#include "support/LoopbackHttpServer.h"
#include "transfer/TransferTestSupport.h"

namespace zab::test {
namespace {

using gui::CardAddressDialog;

// Only a KeyPress is sent, with no release; QApplication::sendEvent delivers it at once, so the
// key's effect has happened when this returns.
void Press(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// Typing, key by key, as a person does: the field reports each as an edit.
void Type(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
  }
}

// Members are built in declaration order, so the application exists before owner, and owner exists
// before the prompter that is given it.
class CardAddressDialogTest : public ::testing::Test {
 protected:
  QApplication& app = App();  // before any widget
  DirectLoopback direct;
  QWidget owner;
  gui::QtPrompter prompter{&owner};
};

// OnModal is armed before EditCardAddress because that call shows the dialog modally and returns
// only once it closes; the lambda runs from inside the dialog's own event loop.
TEST_F(CardAddressDialogTest, ShowsTheAddressTheTestAndItsNoteAndEnterTakesTheAddress) {
  CardAddressEditor editor(prompter, "flashair", QuickTimeouts());
  OnModal<CardAddressDialog>([](CardAddressDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("リモート設定(FlashAir)"));
    EXPECT_EQ(d->addressField()->text(), QStringLiteral("flashair"));
    EXPECT_EQ(d->focusWidget(), d->addressField());
    EXPECT_EQ(d->testButton()->text(), QStringLiteral("接続テスト"));
    EXPECT_EQ(d->testNote()->text(),
              QStringLiteral("接続テストは直接実行と同じく、FlashAirのアップロード先をADDONフォル"
                             "ダーにし、書き込み禁止を解除します。"));
    EXPECT_TRUE(d->resultLine()->isReadOnly());
    EXPECT_EQ(d->resultLine()->text(), QString());
    EXPECT_EQ(d->okButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(d->okButton()->isDefault());
    EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("キャンセル"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{d->addressField(), d->testButton(), d->testNote(),
                                         d->resultLine(), d->okButton(), d->cancelButton()}) {
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    // Selecting first makes the typed text replace "flashair" instead of being inserted into it.
    d->addressField()->selectAll();
    Type(d->addressField(), QStringLiteral("card.local:8080"));
    Press(d->addressField(), Qt::Key_Return);
  });
  // Return on the field presses the default OK button, so the edit is accepted and the typed
  // address becomes the editor's.
  EXPECT_TRUE(prompter.EditCardAddress(editor));
  EXPECT_EQ(editor.address(), "card.local:8080");
}

TEST_F(CardAddressDialogTest, EscapeTakesNothing) {
  CardAddressEditor editor(prompter, "flashair", QuickTimeouts());
  OnModal<CardAddressDialog>([](CardAddressDialog* d) {
    d->addressField()->setText(QStringLiteral("other"));
    Press(d->addressField(), Qt::Key_Escape);
  });
  // Escape rejects the dialog, and the editor's address stays empty although the field had been
  // changed.
  EXPECT_FALSE(prompter.EditCardAddress(editor));
  EXPECT_EQ(editor.address(), "");
}

TEST_F(CardAddressDialogTest, AMalformedAddressIsRefusedAndTheFieldSelectedForRetyping) {
  CardAddressEditor editor(prompter, "flashair", QuickTimeouts());
  bool warned = false;
  OnModal<CardAddressDialog>([&warned](CardAddressDialog* d) {
    d->addressField()->setText(QStringLiteral("http://flashair"));
    // The warning box runs its own modal loop inside the Press below, so it must be armed first;
    // clicking its OK lets Press return.
    OnModal<QMessageBox>([&warned](QMessageBox* box) {
      warned = true;
      EXPECT_EQ(
          box->text(),
          QStringLiteral("FlashAirのアドレス[http://flashair]に「http://」などは付けられませ"
                         "ん。\nホスト名、またはホスト名:ポート番号だけを入力してください。"));
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      box->button(QMessageBox::Ok)->click();
    });
    Press(d->addressField(), Qt::Key_Return);
    // After the refusal the dialog is still open, with the whole bad text selected so the next
    // keys overwrite it.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget(), d->addressField());
    EXPECT_EQ(d->addressField()->selectedText(), QStringLiteral("http://flashair"));
    d->cancelButton()->click();
  });
  EXPECT_FALSE(prompter.EditCardAddress(editor));
  EXPECT_TRUE(warned);
}

TEST_F(CardAddressDialogTest, EnterOnTheFocusedTestButtonTestsTheCardAndTheDialogStays) {
  // The server answers the one scripted reply, and its host and port are what the dialog starts
  // with.
  LoopbackHttpServer card({LoopbackReply::Status(200, "SUCCESS")});
  CardAddressEditor editor(prompter, card.HostPort(), QuickTimeouts());
  qint64 took = -1;
  OnModal<CardAddressDialog>([&took](CardAddressDialog* d) {
    d->testButton()->setFocus();
    QElapsedTimer clock;
    clock.start();
    // The test runs within this synchronous Press, so the elapsed time covers the request and the
    // reply to it.
    Press(d->testButton(), Qt::Key_Return);
    took = clock.elapsed();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->resultLine()->text(),
              QStringLiteral("接続テスト: FlashAirはSUCCESSと応答しました。"));
    // Typing another address clears the line of the last test.
    d->addressField()->setFocus();
    // Typing appends to the address; the edit alone is what empties the result line.
    Type(d->addressField(), QStringLiteral("0"));
    EXPECT_EQ(d->resultLine()->text(), QString());
    Press(d->addressField(), Qt::Key_Escape);
  });
  EXPECT_FALSE(prompter.EditCardAddress(editor));
  // Only the test button reached the card; Escape and the edit sent nothing.
  EXPECT_EQ(card.Requests().size(), 1u);
  EXPECT_GE(took, 0);
  EXPECT_LT(took, 1000) << "a card that answers is told within a second";
}

// The window's リモート設定 button takes the road of the FlashAir box at the click.
TEST(CardAddressFromTheWindow, RemoteSettingOpensTheAddressDialogWhenFlashAirIsChecked) {
  App();
  TempDir dir;
  const std::string settings = dir.File("ZabCompiler.ini");
  ScriptedUserInterface ui;
  gui::MainWindow window(settings, &ui);
  window.show();
  auto* flashAir = qobject_cast<QCheckBox*>(window.Control(kCheckFlashAir));
  auto* remote = qobject_cast<QPushButton*>(window.Control(kButtonRemoteSetting));
  ASSERT_NE(flashAir, nullptr);
  ASSERT_NE(remote, nullptr);

  flashAir->setChecked(true);
  // The scripted interface answers in place of the dialog: it sees the default host, puts in a new
  // one and accepts.
  ui.cardAddress = [](CardAddressRequest& request) {
    EXPECT_EQ(request.AddressText(), "flashair");
    request.SetAddressText("card.local:8080");
    return request.Accept();
  };
  remote->click();
  EXPECT_EQ(ui.cardAddressCalls, 1);
  EXPECT_TRUE(ui.fileRequests.empty());
  // The accepted address is written to the settings file as soon as the dialog is accepted,
  // without closing the window.
  EXPECT_EQ(ReadProfileString(settings, "REMOTE", "FLASHAIR_HOST", ""), "card.local:8080");

  // With the FlashAir box cleared, the same button asks for a file instead; the queued nullopt
  // answers that request as cancelled, and the address callback is not called again.
  flashAir->setChecked(false);
  ui.files.push_back(std::nullopt);
  remote->click();
  EXPECT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.cardAddressCalls, 1);
  window.close();
}

}  // namespace
}  // namespace zab::test
