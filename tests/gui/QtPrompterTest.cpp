// The Qt prompter: message boxes with the right title, buttons, icons and Japanese button texts,
// file dialogs as the commands ask for them, progress while something slow runs, and the
// recognition-word picker that keeps asking until the number is valid.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/QtPrompter.h"
#include "gui/RecognitionDialog.h"
#include "output/OutputContext.h"
#include "output/RecognitionPicker.h"
#include "platform/CodePage.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

// Each test builds a fresh fixture. Members are initialised in the order they are declared, so
// this order lets the application, then the owner, then the prompter come into being in turn.
class QtPrompterTest : public ::testing::Test {
 protected:
  // Qt requires a QApplication before any QWidget is built, so this must stay the first member:
  // `owner` and the prompter's widgets depend on it.
  QApplication& app = App();  // before any widget
  QWidget owner;
  // The prompter is given `owner` as its parent widget, which is why `owner` is declared above it.
  gui::QtPrompter prompter{&owner};
};

// Each case maps a Buttons/Icon pair to the standard buttons and icon the box must show, clicks
// one button, and checks the Answer. For example, Icon::Error shows as QMessageBox::Critical, and
// clicking Cancel in an OkCancel box gives Answer::Cancel.
TEST_F(QtPrompterTest, MessageBoxesShowTheirButtonsAndIconsAndReturnTheAnswer) {
  const struct {
    Buttons buttons;
    Icon icon;
    QMessageBox::StandardButtons shown;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButton clicked;
    Answer answer;
  } cases[] = {
      {Buttons::Ok, Icon::Warning, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
       Answer::Ok},
      {Buttons::OkCancel, Icon::Information, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Information, QMessageBox::Cancel, Answer::Cancel},
      {Buttons::YesNo, Icon::Information, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Information, QMessageBox::No, Answer::No},
      {Buttons::YesNoCancel, Icon::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
       QMessageBox::Yes, Answer::Yes},
      {Buttons::Ok, Icon::Error, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok,
       Answer::Ok},
  };
  // The handler is set up before the call that opens the box, because ShowMessage returns only
  // once the box is answered; the handler ends it by clicking `c.clicked`.
  for (const auto& c : cases) {
    OnModal<QMessageBox>([&c](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), QStringLiteral("ZabCompiler"));
      EXPECT_EQ(box->text(), QStringLiteral("一行目\n二行目"));
      EXPECT_EQ(box->standardButtons(), c.shown);
      EXPECT_EQ(box->icon(), c.shownIcon);
      box->button(c.clicked)->click();
    });
    EXPECT_EQ(prompter.ShowMessage(0, "一行目\n二行目", c.buttons, c.icon, {}), c.answer);
  }
}

// What travels with a message shows beneath its unchanged text: the reason as written (a tag in
// it is no markup), the details in the box's own details area; the buttons stay the message's.
TEST_F(QtPrompterTest, ReasonAndDetailsShowBeneathTheUnchangedText) {
  // The first string is the reason and the list holds the detail lines. The reason carries
  // `<mem_w>`, which has to come out literally rather than be read as rich-text markup.
  const MessageExtras extras{"<mem_w>のサイズ\"3\"は使えません。\n行 3、列 1",
                             {"/p/MAIN.ZM4 行 2、列 1: 一つ目", "/p/SUB.ZM4 行 9、列 4: 二つ目"}};
  OnModal<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("<mem_w>のサイズ\"3\"は使えません。\n行 3、列 1"));
    bool shownAsWritten = false;
    // Finds the label that holds the informative text. It must be plain text, so the tag is shown
    // as written, and it must be visible.
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text() == box->informativeText()) {
        shownAsWritten = label->textFormat() == Qt::PlainText && label->isVisible();
      }
    }
    EXPECT_TRUE(shownAsWritten) << "the reason is not shown as plain text beneath the message";
    // The detail lines arrive in the box's details area in their given order, joined by one
    // newline.
    EXPECT_EQ(box->detailedText(),
              QStringLiteral("/p/MAIN.ZM4 行 2、列 1: 一つ目\n/p/SUB.ZM4 行 9、列 4: 二つ目"));
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(prompter.ShowMessage(110, "一行目\n二行目", Buttons::Ok, Icon::Error, extras),
            Answer::Ok);

  // Without extras the box is the message alone.
  OnModal<QMessageBox>([](QMessageBox* box) {
    EXPECT_TRUE(box->informativeText().isEmpty());
    EXPECT_TRUE(box->detailedText().isEmpty());
    // Only the single OK button is present when no extras are passed.
    EXPECT_EQ(box->buttons().size(), 1);
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(prompter.ShowMessage(105, "一行目", Buttons::Ok, Icon::Warning, {}), Answer::Ok);
}

// Escape gives No for YesNo, Cancel wherever Cancel exists, and Ok when Ok is the only button.
TEST_F(QtPrompterTest, StandardButtonsSpeakJapaneseAndEscapeIsTheWayOut) {
  const struct {
    Buttons buttons;
    Answer onEscape;
  } cases[] = {{Buttons::YesNo, Answer::No},
               {Buttons::YesNoCancel, Answer::Cancel},
               {Buttons::OkCancel, Answer::Cancel},
               {Buttons::Ok, Answer::Ok}};
  for (const auto& c : cases) {
    OnModal<QMessageBox>([](QMessageBox* box) {
      const struct {
        QMessageBox::StandardButton button;
        const char* text;
      } texts[] = {{QMessageBox::Yes, "はい"},
                   {QMessageBox::No, "いいえ"},
                   {QMessageBox::Cancel, "キャンセル"},
                   {QMessageBox::Ok, "OK"}};
      for (const auto& t : texts) {
        // `button()` gives null for a standard button the box does not have, so only the buttons
        // actually present get their texts checked.
        if (QAbstractButton* b = box->button(t.button)) {
          // `startsWith` accepts a button text that carries more after the expected word.
          EXPECT_TRUE(b->text().startsWith(QString::fromUtf8(t.text))) << b->text().toStdString();
        }
      }
      // The key press is sent straight to the box, as if the user had pressed Escape while it had
      // focus.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(prompter.ShowMessage(0, "?", c.buttons, Icon::Question, {}), c.onEscape);
  }
}

// No `kind` is set, so the request keeps its default. The dialog is expected to open in AcceptOpen
// mode and to accept a name that does not exist yet.
TEST_F(QtPrompterTest, FileDialogOffersTheFiltersAndAcceptsANewNameWithoutAsking) {
  TempDir dir;
  WriteFile(dir.File("OLD.BIN"), "x");
  FileDialogRequest request;
  request.initialName = dir.File("OLD.BIN");
  request.defaultExtension = "BIN";
  request.filters = {{"バイナリーファイル", "*.BIN"}};
  request.mustExist = false;
  OnModal<QFileDialog>([&dir](QFileDialog* dialog) {
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("バイナリーファイル (*.BIN)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("BIN"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // `mustExist == false` maps to AnyFile, and `mustExist == true` maps to ExistingFile, as shown
    // further down.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // Canonical paths are compared so that a symbolic link in the temporary folder's path cannot
    // make the same folder look different.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
              QDir(QString::fromStdString(dir.path())).canonicalPath());
    // The dialog opens in `initialName`'s folder with its file name already selected.
    EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), QStringLiteral("OLD.BIN"));
    // A name typed without an extension. The default suffix BIN turns it into NEW.BIN.
    dialog->selectFile(QStringLiteral("NEW"));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own open button does
  });
  const std::optional<std::string> chosen = prompter.ChooseFile(request);
  ASSERT_TRUE(chosen.has_value());
  // The new name, in the dialog's folder, with the default extension added.
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).dir().canonicalPath(),
            QDir(QString::fromStdString(dir.path())).canonicalPath());
  EXPECT_EQ(chosen->substr(chosen->rfind('/') + 1), "NEW.BIN");
  // ChooseFile only returns the path; nothing is created on disk.
  EXPECT_FALSE(Exists(*chosen));

  // A source must exist; Cancel answers nothing.
  request.mustExist = true;
  // With two filters, both are offered in request order, each shown as "description (pattern)".
  request.filters = {{"ザボプログラム", "*.ZM4"}, {"テキストファイル", "*.TXT"}};
  OnModal<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("ザボプログラム (*.ZM4)"),
                                                  QStringLiteral("テキストファイル (*.TXT)")}));
    dialog->reject();
  });
  // Rejecting the dialog gives an empty optional.
  EXPECT_FALSE(prompter.ChooseFile(request).has_value());
}

// A save dialog whose `confirmChoice` callback turns down the first path it is given, which must
// leave the dialog open.
TEST_F(QtPrompterTest, SaveDialogHasASaveButtonAndStaysOpenWhileTheChoiceIsDeclined) {
  TempDir dir;
  WriteFile(dir.File("OLD.BIN"), "x");
  std::vector<std::string> asked;
  FileDialogRequest request;
  request.initialName = dir.File("OLD.BIN");
  request.defaultExtension = "BIN";
  request.filters = {{"バイナリーファイル", "*.BIN"}};
  request.mustExist = false;
  request.kind = FileDialogKind::Save;
  // The callback receives every path the user accepts. Only the file name is recorded, and
  // returning false keeps the dialog on screen.
  request.confirmChoice = [&asked](const std::string& path) {
    asked.push_back(path.substr(path.rfind('/') + 1));
    // The first call sees `size == 1` and returns false; the second sees `size == 2` and returns
    // true.
    return asked.size() > 1;  // the first choice is declined
  };
  OnModal<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("保存"));
    bool saveButton = false;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      saveButton = saveButton || (b->isVisible() && b->text() == QStringLiteral("保存"));
    }
    EXPECT_TRUE(saveButton);
    // Qt's own question is off: the command asks, and knows that STARTUP.BIN needs none.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // OLD.BIN is still the preselected file, so `confirmChoice` gets OLD.BIN and declines it.
    static_cast<QDialog*>(dialog)->accept();  // OLD.BIN, declined: the dialog stays
    EXPECT_TRUE(dialog->isVisible());
    dialog->selectFile(QStringLiteral("NEW"));
    static_cast<QDialog*>(dialog)->accept();
  });
  const std::optional<std::string> chosen = prompter.ChooseFile(request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->substr(chosen->rfind('/') + 1), "NEW.BIN");
  // The second name reaches the callback with the default extension already added, so the callback
  // always sees the final path.
  EXPECT_EQ(asked, (std::vector<std::string>{"OLD.BIN", "NEW.BIN"}));
}

TEST_F(QtPrompterTest, FilterPatternsMatchWithoutRegardToLetterCase) {
  // Programs copied from another desktop often carry their extension in small letters.
  TempDir dir;
  for (const char* name : {"a.zm4", "b.ZM4", "c.Zm4", "d.txt"}) WriteFile(dir.File(name), "");
  FileDialogRequest request;
  request.initialName = dir.File("b.ZM4");
  request.filters = {{"ザボプログラム", "*.ZM4"}};
  // The dialog is built directly, with no parent, and shown without being modal so that its list
  // can be polled here. The `unique_ptr` deletes it.
  std::unique_ptr<QFileDialog> dialog(gui::MakeFileDialog(nullptr, request));
  dialog->show();
  // The lookup relies on the dialog's list view carrying the object name "listView"; the ASSERT
  // stops the test if none is found.
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  QStringList shown;
  QElapsedTimer clock;
  clock.start();
  // Polls for up to 5 s, processing events in 20 ms slices. The rows are re-read each round until
  // at least three names appear.
  while (clock.elapsed() < 5000) {  // the folder is read in the background
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    shown.clear();
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
    }
    // Three is the number of ZM4 files that differ only in letter case; d.txt must not be among
    // them.
    if (shown.size() >= 3) break;
  }
  // Sorting removes any dependence on the order in which the model lists its rows.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"a.zm4", "b.ZM4", "c.Zm4"}));
}

TEST_F(QtPrompterTest, ProgressShowsWhileTheUploadRunsAndGoesAway) {
  // A total of 0 makes the dialog a busy indicator, with maximum 0.
  prompter.Progress("TEMP.BINをFlashAirに転送しています。", 0, 0);
  ASSERT_NE(prompter.progressDialog(), nullptr);
  EXPECT_TRUE(prompter.progressDialog()->isVisible());
  EXPECT_EQ(prompter.progressDialog()->maximum(), 0);  // size not known yet: busy
  // The second call updates the same dialog in place: same label, 300 of 1200.
  prompter.Progress("TEMP.BINをFlashAirに転送しています。", 300, 1200);
  EXPECT_EQ(prompter.progressDialog()->labelText(),
            QStringLiteral("TEMP.BINをFlashAirに転送しています。"));
  EXPECT_EQ(prompter.progressDialog()->maximum(), 1200);
  EXPECT_EQ(prompter.progressDialog()->value(), 300);
  // After ProgressDone the prompter no longer holds a dialog, so `progressDialog()` gives null.
  prompter.ProgressDone();
  EXPECT_EQ(prompter.progressDialog(), nullptr);
}

TEST_F(QtPrompterTest, TheProgressDialogsCancelButtonAndEscapeStopTheTransfer) {
  owner.show();
  // Before any Progress call, nothing can have been cancelled.
  EXPECT_FALSE(prompter.ProgressCancelled());  // nothing running
  prompter.Progress("TEMP.BINをFlashAirに転送しています。", 1200, 1200);
  ASSERT_NE(prompter.progressDialog(), nullptr);
  EXPECT_FALSE(prompter.ProgressCancelled());
  // The cancel button is the dialog's first QPushButton child.
  auto* cancel = prompter.progressDialog()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(cancel->isVisible());
  EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
  cancel->click();
  EXPECT_TRUE(prompter.ProgressCancelled());
  // The stopped dialog stays away while the transfer winds down.
  prompter.Progress("TEMP.BINをFlashAirに転送しています。", 1200, 1200);
  EXPECT_FALSE(prompter.progressDialog()->isVisible());
  prompter.ProgressDone();

  // A Progress call after ProgressDone begins a new transfer with its cancelled flag cleared.
  prompter.Progress("TEMP.BINをFlashAirに転送しています。", 0, 0);
  EXPECT_FALSE(prompter.ProgressCancelled());  // a new transfer starts afresh
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape sent to the dialog cancels in the same way the button does.
  QApplication::sendEvent(prompter.progressDialog(), &escape);
  EXPECT_TRUE(prompter.ProgressCancelled());
  prompter.ProgressDone();
}

// The picker over a real list file beside the settings file.
class PickerTest : public QtPrompterTest {
 protected:
  // The list file is written in CP932. After the heading, each row's fifth column is the number:
  // 21, 23, 0 and 500.
  PickerTest() {
    WriteFile(dir.File("Ninshiki.csv"), Utf8ToCp932("flags,word,reading,group,number,kind,note\n"
                                                    "32,おはよう,a,1,21,0,1\n"
                                                    "32,ダンス,b,1,23,0,1\n"
                                                    "32,ゼロ,c,1,0,0,1\n"
                                                    "32,大きい,d,1,500,0,1\n"));
    // The picker's message boxes go through the prompter under test.
    context.ui = &prompter;
  }
  // `dir` is declared before `context`, so the folder exists when `context` takes its settings
  // path from it.
  TempDir dir;
  OutputContext context{dir.File("ZabCompiler.ini")};
};

TEST_F(PickerTest, OpensWithTheWordsAndThePresetAndReturnsTheChosenNumber) {
  // The picker starts with 23 as its preset number.
  RecognitionPicker picker(context, 23);
  OnModal<gui::RecognitionDialog>([](gui::RecognitionDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("音声認識語入力"));
    ASSERT_EQ(d->wordList()->count(), 4);
    EXPECT_EQ(d->wordList()->itemText(1), QStringLiteral("ダンス"));
    // Preset 23 selects the row whose number is 23, which is index 1.
    EXPECT_EQ(d->wordList()->currentIndex(), 1);
    EXPECT_EQ(d->numberField()->text(), QStringLiteral("23"));
    d->wordList()->setCurrentIndex(2);  // number 0: the field keeps its number
    EXPECT_EQ(d->numberField()->text(), QStringLiteral("23"));
    // Picking a row with a non-zero number copies that number (here 21) into the field.
    d->wordList()->setCurrentIndex(0);
    EXPECT_EQ(d->numberField()->text(), QStringLiteral("21"));
    d->okButton()->click();
  });
  // OK with a valid number makes PickRecognitionWord return true and keep the field's number.
  EXPECT_TRUE(prompter.PickRecognitionWord(picker));
  EXPECT_EQ(picker.recognitionNumber(), 21);
}

TEST_F(PickerTest, InvalidNumberKeepsThePickerOpenWithTheFieldSelected) {
  RecognitionPicker picker(context, 23);
  int boxes = 0;
  OnModal<gui::RecognitionDialog>([&boxes](gui::RecognitionDialog* d) {
    const struct {
      const char* typed;
      const char* message;
    } cases[] = {{"abc", "整数を入力してください。"},
                 {"500", "1 から 472 までの整数を入力してください。"},
                 {"0", "1 から 472 までの整数を入力してください。"}};
    for (const auto& c : cases) {
      d->numberField()->setText(QString::fromUtf8(c.typed));
      // This handler is set up before OK is clicked, because OK opens the warning box while the
      // dialog's own handler is still running.
      OnModal<QMessageBox>([&boxes, &c](QMessageBox* box) {
        ++boxes;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
      });
      d->okButton()->click();
      // After the warning the dialog is still open, with focus back in the field and its whole
      // text selected, so new typing replaces it.
      EXPECT_TRUE(d->isVisible()) << c.typed;
      EXPECT_EQ(d->focusWidget(), d->numberField()) << c.typed;
      EXPECT_EQ(d->numberField()->selectedText(), QString::fromUtf8(c.typed));
    }
    // The upper bound 472 is itself accepted.
    d->numberField()->setText(QStringLiteral("472"));
    d->okButton()->click();
  });
  EXPECT_TRUE(prompter.PickRecognitionWord(picker));
  // Exactly one warning per invalid case.
  EXPECT_EQ(boxes, 3);
  EXPECT_EQ(picker.recognitionNumber(), 472);
}

TEST_F(PickerTest, WithoutTheListFileTheListIsOffAndCancelTakesNothing) {
  // With the list file gone, reading it fails.
  std::remove(dir.File("Ninshiki.csv").c_str());
  RecognitionPicker picker(context, 23);
  bool warned = false;
  // The read-failure warning comes before the dialog. Its handler arms the dialog handler only
  // after clicking OK, which is why the two handlers are nested.
  OnModal<QMessageBox>([&warned](QMessageBox* box) {
    warned = true;
    EXPECT_EQ(box->text(), QStringLiteral("認識語データファイルの読み込みに失敗しました。"));
    box->button(QMessageBox::Ok)->click();
    OnModal<gui::RecognitionDialog>([](gui::RecognitionDialog* d) {
      EXPECT_FALSE(d->wordList()->isEnabled());
      EXPECT_EQ(d->wordList()->count(), 0);
      d->numberField()->setText(QStringLiteral("30"));
      // Cancel discards the typed 30, so PickRecognitionWord returns false.
      d->cancelButton()->click();
    });
  });
  EXPECT_FALSE(prompter.PickRecognitionWord(picker));
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace zab::test
