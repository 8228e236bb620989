// Takes the pictures of the window for the documentation: the main window, the recognition-word
// picker and one message box, each as the user sees it, into the folder given as argument.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "base/EditorTexts.h"
#include "base/MessageCatalogue.h"
#include "gui/AppSetup.h"
#include "gui/MainWindow.h"
#include "gui/QtPrompter.h"
#include "gui/RecognitionDialog.h"
#include "output/RecognitionPicker.h"
#include "platform/CodePage.h"
#include "transfer/TransferContext.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
  widget.show();
  widget.raise();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  const bool ok = widget.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

void WriteListFile(const QString& path) {
  // A few words of our own, in the list file's code page, as the robot's tools keep them.
  const std::string text =
      "flags,word,reading,group,number,kind,note\n"
      "32,おはよう,ohayou,1,21,0,1\n"
      "32,こんにちは,konnichiwa,1,22,0,1\n"
      "32,ダンスして,dansu,2,23,0,1\n"
      "32,右手を上げて,migite,2,24,0,1\n"
      "32,おやすみ,oyasumi,1,25,0,1\n";
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    const std::string bytes = zab::Utf8ToCp932(text);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zab::gui::PrepareApplication(app);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
  QDir().mkpath(outDir);

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  WriteListFile(work.filePath(QStringLiteral("Ninshiki.csv")));
  const std::string settings = QFile::encodeName(work.filePath("ZabCompiler.ini")).toStdString();

  bool ok = true;
  zab::gui::MainWindow window(settings);
  ok &= Save(window, outDir + "/main-window.png");

  zab::RecognitionPicker picker(*window.context(), 23);
  picker.Open();
  zab::gui::RecognitionDialog dialog(picker, &window);
  ok &= Save(dialog, outDir + "/recognition-picker.png");
  dialog.hide();

  const std::string_view text = zab::MessageText(102);
  std::unique_ptr<QMessageBox> box(zab::gui::MakeMessageBox(
      &window, std::string(text), zab::Buttons::YesNoCancel, zab::Icon::Question));
  ok &= Save(*box, outDir + "/message-box.png");
  box->hide();

  // A compile error with its reason and place beneath the message, and the status line after it.
  const std::string program = "C:/robot/DANCE.ZM4";
  window.SetStatusLine("変換に失敗しました(" + program + " 行 12、列 3)");
  ok &= Save(window, outDir + "/main-window-status.png");
  const zab::EditorNote note{zab::EditorText::ErrorMemWriteSize, {"3"}};
  std::unique_ptr<QMessageBox> failed(zab::gui::MakeMessageBox(
      &window, zab::MessageText(110, {program, "0x000000f4(13行)"}), zab::Buttons::Ok,
      zab::Icon::Error, {note.JapaneseText() + "\n行 12、列 3", {}}));
  ok &= Save(*failed, outDir + "/message-box-reason.png");
  return ok ? 0 : 1;
}
