#pragma once
// The UserInterface port on Qt: modal message boxes, file dialogs, the recognition-word picker and
// a progress dialog, all owned by the main window (or by the modal dialog in front of it).

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include "base/UserInterface.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace zab::gui {

// The title of every message box: the executable's name.
inline const QString kMessageTitle = QStringLiteral("ZabCompiler");

// The box the prompter shows, built but not run (the screenshots show it as it is): the text, and
// beneath it the reason (plain text, as the text) and a details area with one entry a line.
QMessageBox* MakeMessageBox(QWidget* parent, const std::string& text, Buttons buttons, Icon icon,
                            const MessageExtras& extras = {});

// The file dialog the prompter shows for a request, built but not run: an open or a save dialog
// (with its 保存 button) that asks the request's confirmChoice before it closes on a file.
QFileDialog* MakeFileDialog(QWidget* parent, const FileDialogRequest& request);

// "ザボプログラム (*.ZM4)"-style filters for the request's label and pattern pairs.
QStringList QtNameFilters(const FileDialogRequest& request);

class QtPrompter : public UserInterface {
 public:
  explicit QtPrompter(QWidget* owner);
  ~QtPrompter() override;

  Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                     const MessageExtras& extras) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool PickRecognitionWord(RecognitionWordRequest& picker) override;
  bool EditCardAddress(CardAddressRequest& request) override;
  void Progress(const std::string& label, long long done, long long total) override;
  void ProgressDone() override;
  bool ProgressCancelled() override;

  QProgressDialog* progressDialog() const { return progress_; }

 private:
  // The modal dialog in front (the picker, say), else the main window.
  QWidget* Parent() const;

  QPointer<QWidget> owner_;
  QPointer<QProgressDialog> progress_;
};

}  // namespace zab::gui
