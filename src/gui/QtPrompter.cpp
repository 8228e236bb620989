#include "gui/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <climits>

#include "gui/CardAddressDialog.h"
#include "gui/RecognitionDialog.h"

namespace zab::gui {

namespace {

QString Utf8Text(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QMessageBox* MakeMessageBox(QWidget* parent, const std::string& text, Buttons buttons, Icon icon,
                            const MessageExtras& extras) {
  auto* box = new QMessageBox(parent);
  box->setWindowTitle(kMessageTitle);
  box->setText(Utf8Text(text));
  box->setTextFormat(Qt::PlainText);
  if (!extras.reason.empty()) {
    box->setInformativeText(Utf8Text(extras.reason));
    // A reason names tags ("<mem_w>"): it is shown as written, never read as markup.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
      label->setTextFormat(Qt::PlainText);
    }
  }
  if (!extras.details.empty()) {
    QStringList lines;
    for (const std::string& line : extras.details) lines << Utf8Text(line);
    // The box's own details area: plain, read-only, selectable text behind a button of its own,
    // which leaves the message's buttons as they are.
    box->setDetailedText(lines.join(QLatin1Char('\n')));
  }
  switch (icon) {
    case Icon::Error: box->setIcon(QMessageBox::Critical); break;
    case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
  }
  // The first button is the default, as the platform's message boxes have it.
  switch (buttons) {
    case Buttons::Ok:
      box->setStandardButtons(QMessageBox::Ok);
      box->setDefaultButton(QMessageBox::Ok);
      box->setEscapeButton(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Ok);
      box->setEscapeButton(QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setDefaultButton(QMessageBox::Yes);
      box->setEscapeButton(QMessageBox::No);
      break;
    case Buttons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Yes);
      box->setEscapeButton(QMessageBox::Cancel);
      break;
  }
  return box;
}

QStringList QtNameFilters(const FileDialogRequest& request) {
  QStringList filters;
  for (const auto& [label, pattern] : request.filters) {
    // Qt's file dialog matches these patterns without regard to letter case.
    const QString patterns =
        QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()));
    filters << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())) +
                   QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

namespace {

// A file dialog that hands the chosen file to the request's confirmChoice before it closes, and
// stays open when that declines it: the overwrite question of a save dialog, asked by the command.
class ConfirmingFileDialog : public QFileDialog {
 public:
  ConfirmingFileDialog(QWidget* parent, std::function<bool(const std::string&)> confirm)
      : QFileDialog(parent), confirm_(std::move(confirm)) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed into the name field is opened by the dialog itself, not chosen.
    if (confirm_ && files.size() == 1 && !QFileInfo(files.first()).isDir() &&
        !confirm_(QFile::encodeName(files.first()).toStdString())) {
      return;
    }
    QFileDialog::accept();
  }

 private:
  std::function<bool(const std::string&)> confirm_;
};

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const FileDialogRequest& request) {
  auto* dialog = new ConfirmingFileDialog(parent, request.confirmChoice);
  // Qt's own dialog: the same look, the same Japanese texts and filters everywhere.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  // Replacing a file is asked about by the command (confirmChoice), which knows the exceptions.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (request.kind == FileDialogKind::Save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
  }
  dialog->setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setNameFilters(QtNameFilters(request));
  dialog->setDefaultSuffix(QString::fromUtf8(
      request.defaultExtension.data(), static_cast<qsizetype>(request.defaultExtension.size())));
  if (!request.initialName.empty()) {
    // The core's paths are UTF-8 on every system (QFile::decodeName would read them in the
    // ANSI code page on Windows).
    const QString initial = QString::fromUtf8(request.initialName.data(),
                                              static_cast<qsizetype>(request.initialName.size()));
    const QFileInfo info(initial);
    if (info.isDir()) {
      dialog->setDirectory(info.absoluteFilePath());
    } else {
      if (info.absoluteDir().exists()) dialog->setDirectory(info.absolutePath());
      dialog->selectFile(info.fileName());
    }
  }
  return dialog;
}

QtPrompter::QtPrompter(QWidget* owner) : owner_(owner) {}

QtPrompter::~QtPrompter() { ProgressDone(); }

QWidget* QtPrompter::Parent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner_;
}

Answer QtPrompter::ShowMessage(int /*number*/, const std::string& text, Buttons buttons, Icon icon,
                               const MessageExtras& extras) {
  QMessageBox* box = MakeMessageBox(Parent(), text, buttons, icon, extras);
  box->exec();
  const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
  delete box;
  switch (clicked) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
  }
  // Closed without a button: the box's way out.
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (buttons == Buttons::YesNo) return Answer::No;
  return Answer::Cancel;
}

std::optional<std::string> QtPrompter::ChooseFile(const FileDialogRequest& request) {
  QFileDialog* dialog = MakeFileDialog(Parent(), request);
  std::optional<std::string> chosen;
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
    chosen = dialog->selectedFiles().first().toUtf8().toStdString();
  }
  delete dialog;
  return chosen;
}

bool QtPrompter::PickRecognitionWord(RecognitionWordRequest& picker) {
  picker.Open();
  RecognitionDialog dialog(picker, Parent());
  return dialog.exec() == QDialog::Accepted;
}

bool QtPrompter::EditCardAddress(CardAddressRequest& request) {
  CardAddressDialog dialog(request, Parent());
  return dialog.exec() == QDialog::Accepted;
}

void QtPrompter::Progress(const std::string& label, long long done, long long total) {
  if (!progress_) {
    progress_ = new QProgressDialog(Parent());
    progress_->setWindowTitle(kMessageTitle);
    progress_->setWindowModality(Qt::WindowModal);
    // Its Cancel button, Escape and the close box all stop the transfer (ProgressCancelled).
    QObject::connect(progress_, &QDialog::rejected, progress_, &QProgressDialog::cancel);
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
  }
  // Stopped: the dialog has gone and stays away until the transfer has ended.
  if (progress_->wasCanceled()) return;
  progress_->setLabelText(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
  if (total <= 0) {
    progress_->setRange(0, 0);  // size not known yet: a busy bar
  } else {
    // Kept within int for the dialog; the ratio is what shows.
    const long long scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
    progress_->setRange(0, static_cast<int>(total / scale));
    progress_->setValue(static_cast<int>((done < total ? done : total) / scale));
  }
  progress_->show();
  // The person's clicks and keys reach the dialog only (it is modal over the window).
  QApplication::processEvents();
}

bool QtPrompter::ProgressCancelled() {
  if (!progress_) return false;
  QApplication::processEvents();
  return progress_ && progress_->wasCanceled();
}

void QtPrompter::ProgressDone() {
  if (progress_) {
    progress_->hide();
    delete progress_;
  }
}

}  // namespace zab::gui
