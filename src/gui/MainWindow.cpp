/*
 * Builds the main window from dialog units, registers each control in controls_ under its id, and
 * serves the WindowControls port through those ids, so the commands read and set controls without
 * knowing their widgets. The command buttons other than Close, the torque and start-wait boxes,
 * and files opened or dropped all go through Run, which does nothing once the context is gone. The
 * Close button, Escape and the window's close box all end in RunClose, and the window stays open
 * when the Close command declines.
 */
#include "gui/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QUrl>
#include <algorithm>

#include "base/MessageCatalogue.h"
#include "app/WindowCommands.h"
#include "app/WindowTitle.h"
#include "gui/AboutDialog.h"
#include "gui/AppIcon.h"
#include "gui/DialogLayout.h"
#include "gui/QtPrompter.h"
#include "transfer/TransferContext.h"

namespace zab::gui {

// Delegates with a UserFiles holding the settings path, its other two members false and empty.
MainWindow::MainWindow(const std::string& settingsPath, UserInterface* ui, QWidget* parent)
    : MainWindow(UserFiles{settingsPath, false, {}}, ui, parent) {}

MainWindow::MainWindow(const UserFiles& files, UserInterface* ui, QWidget* parent)
    : QDialog(parent),
      prompter_(std::make_unique<QtPrompter>(this)),
      context_(std::make_unique<TransferContext>(files)) {
  // The Qt prompter is made in either case and lives as long as the window; it gets the questions
  // only when no ui is given.
  context_->ui = ui ? ui : prompter_.get();
  setWindowTitle(kWindowCaption);
  setWindowIcon(ApplicationIcon());
  // A plain window with a title, system menu, minimize and close, and no maximize button, since
  // its size is fixed.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont(9));
  setAcceptDrops(true);
  // BuildControls runs before StartWindow so that every id the port looks up already has its
  // widget in controls_.
  BuildControls();

  // About from the keyboard as well as from the window's context menu.
  auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(about, &QShortcut::activated, this, &MainWindow::ShowAbout);

  StartWindow(*context_, *this);
  Control(kButtonLoad)->setFocus();
}

MainWindow::~MainWindow() = default;

QPushButton* MainWindow::AddButton(int id, const QString& caption, int x, int y, int w, int h) {
  auto* button = new QPushButton(caption, this);
  // Enter presses the button that has the focus; with the focus elsewhere, the default button.
  button->setAutoDefault(true);
  // Each helper builds its DialogUnits from the window's current font, so they rely on setFont
  // having been called first.
  button->setGeometry(DialogUnits(font()).Rect(x, y, w, h));
  button->setObjectName(QStringLiteral("control%1").arg(id));
  button->setProperty("controlId", id);
  // Registering the id lets Control and the port methods reach the widget; a second widget with
  // the same id would replace the first in the map.
  controls_[id] = button;
  return button;
}

QCheckBox* MainWindow::AddBox(int id, const QString& caption, int x, int y, int w, int h,
                              int rightLimit) {
  auto* box = new QCheckBox(caption, this);
  // A tight gap between the mark and the caption, so that the Japanese captions fit.
  box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
  const DialogUnits du(font());
  QRect rect = du.Rect(x, y, w, h);
  // Where the caption is wider than its place, the box takes the room up to the next control.
  const int wanted = box->sizeHint().width();
  // With a base width of 8 pixels, the LED box at x 27 with rightLimit 105 starts at 54 and can
  // grow to at most 210 - 54 = 156 pixels; a caption that already fits keeps the template width.
  if (wanted > rect.width()) rect.setWidth(std::min(wanted, du.X(rightLimit) - rect.left()));
  box->setGeometry(rect);
  box->setObjectName(QStringLiteral("control%1").arg(id));
  box->setProperty("controlId", id);
  controls_[id] = box;
  return box;
}

QLineEdit* MainWindow::AddField(int id, int x, int y, int w, int h) {
  auto* field = new QLineEdit(this);
  field->setGeometry(DialogUnits(font()).Rect(x, y, w, h));
  field->setObjectName(QStringLiteral("control%1").arg(id));
  field->setProperty("controlId", id);
  // Both fields hold counts: a sign or a letter typed there would end up in the program as a
  // wrapped byte or a silent 0. Text set from the settings file is not filtered; the compile
  // says so when it cannot use it.
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  controls_[id] = field;
  return field;
}

void MainWindow::BuildControls() {
  const DialogUnits du(font());
  // With a base of 8 by 16 pixels, 275 by 168 units come to 550 by 336 pixels.
  setFixedSize(du.X(275), du.Y(168));

  // In tab order.
  QPushButton* load = AddButton(kButtonLoad, QStringLiteral("読込み"), 16, 140, 50, 14);
  QPushButton* close = AddButton(kButtonClose, QStringLiteral("閉じる"), 218, 140, 50, 14);
  QPushButton* convert = AddButton(kButtonConvert, QStringLiteral("変換"), 77, 140, 50, 14);
  QPushButton* write = AddButton(kButtonWrite, QStringLiteral("書出し"), 138, 140, 50, 14);
  QCheckBox* led = AddBox(kCheckLedConvert, QStringLiteral("LEDアドレス変更"), 27, 31, 68, 13, 105);
  QCheckBox* torque =
      AddBox(kCheckTorqueConvert, QStringLiteral("サーボトルク変更"), 105, 31, 58, 13, 170);
  QLineEdit* servo = AddField(kFieldServoTorque, 170, 32, 21, 14);
  auto* percent = new QLabel(QStringLiteral("%"), this);
  percent->setGeometry(du.Rect(195, 35, 8, 11));
  QCheckBox* face =
      AddBox(kCheckFaceConvert, QStringLiteral("顔の向き判定変更"), 27, 55, 68, 13, 105);
  QCheckBox* startWait =
      AddBox(kCheckStartWait, QStringLiteral("開始時間調整"), 105, 54, 58, 13, 170);
  QLineEdit* startTime = AddField(kFieldStartWaitTime, 170, 55, 21, 14);
  QCheckBox* flashAir = AddBox(kCheckFlashAir, QStringLiteral("FlashAir"), 27, 83, 42, 13, 105);
  QCheckBox* callWait =
      AddBox(kCheckCallWait, QStringLiteral("CALL時間調整"), 105, 83, 59, 13, 271);
  QPushButton* directRun = AddButton(kButtonDirectRun, QStringLiteral("直接実行"), 16, 113, 50, 14);
  QPushButton* folder =
      AddButton(kButtonFolderSetting, QStringLiteral("フォルダー設定"), 138, 113, 50, 14);
  QPushButton* remote =
      AddButton(kButtonRemoteSetting, QStringLiteral("リモート設定"), 77, 113, 50, 14);
  // The status line, in the empty band above the option boxes: read-only, but its text can be
  // selected and copied (a path, say). Last in the tab order.
  auto* status = new QLineEdit(this);
  status->setGeometry(du.Rect(16, 8, 252, 12));
  status->setObjectName(QStringLiteral("control%1").arg(kStatusLine));
  status->setProperty("controlId", static_cast<int>(kStatusLine));
  status->setReadOnly(true);
  status->setFrame(false);
  status->setFocusPolicy(Qt::StrongFocus);
  controls_[kStatusLine] = status;

  const QList<QWidget*> order{load,      close,  convert,   write,     led,      torque,
                              servo,     face,   startWait, startTime, flashAir, callWait,
                              directRun, folder, remote,    status};
  // Chains neighbours: load to close, close to convert, and so on to remote then status; 16
  // widgets, 15 calls.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

  // Load is the default button; Convert, Write and Direct Run start disabled until SetEnabled
  // turns them on.
  load->setDefault(true);
  convert->setEnabled(false);
  write->setEnabled(false);
  directRun->setEnabled(false);

  // Each command is wrapped in Run, so a click that arrives after Close has released the context
  // does nothing.
  connect(load, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { LoadCommand(c, *this); }); });
  connect(convert, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { ConvertCommand(c, *this); }); });
  connect(write, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { WriteCommand(c, *this); }); });
  connect(directRun, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { DirectRunCommand(c, *this); }); });
  connect(folder, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { FolderSettingCommand(c, *this); }); });
  connect(remote, &QPushButton::clicked, this,
          [this] { Run([this](TransferContext& c) { RemoteSettingCommand(c, *this); }); });
  connect(close, &QPushButton::clicked, this, [this] { RunClose(); });
  // Only these two boxes report their clicks, each passing its own controlId to OptionBoxClicked;
  // the other boxes are only read through IsChecked.
  for (QCheckBox* box : {torque, startWait}) {
    const int id = box->property("controlId").toInt();
    connect(box, &QCheckBox::clicked, this,
            [this, id] { Run([this, id](TransferContext&) { OptionBoxClicked(*this, id); }); });
  }
}

template <typename Command>
void MainWindow::Run(Command command) {
  // Both are checked: closed_ and an empty context_ each mean the window has closed.
  if (closed_ || !context_) return;
  command(*context_);
}

bool MainWindow::RunClose() {
  if (closed_) return true;
  // A declined Close leaves closed_ false and the context in place, so the window carries on as
  // before.
  if (!CloseCommand(*context_, *this)) return false;
  closed_ = true;
  // Once the context is released, context() returns null and every later Run or ShowAbout returns
  // at once.
  context_.reset();
  // closed_ is already true here, so any re-entry into RunClose while done() runs returns true
  // without asking again.
  done(QDialog::Rejected);
  return true;
}

void MainWindow::reject() { RunClose(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close from the window manager runs the same Close command; ignoring the event keeps the
  // window up.
  if (RunClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const std::string_view entry = MessageText(MessageId::AboutMenu);
  // An empty catalogue entry adds no action, and an empty menu is not shown at all.
  if (!entry.empty()) {
    QAction* about =
        menu.addAction(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    // The key shown beside the entry matches the F1 QShortcut made in the constructor.
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
  }
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void MainWindow::ShowAbout() {
  if (closed_) return;
  AboutDialog about(this);
  about.exec();
}

void MainWindow::OpenFile(const std::string& path) {
  // Run calls the command before it returns, so the lambda can hold path by reference.
  Run([this, &path](TransferContext& c) { LoadFile(c, *this, path); });
}

bool MainWindow::CanOpen(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    // A single non-local URL refuses the whole drop; otherwise which path, if any, is loadable is
    // decided by DroppedFileToLoad.
    if (!url.isLocalFile()) return false;
    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return DroppedFileToLoad(paths).has_value();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptProposedAction the drag is refused and no dropEvent follows.
  if (!closed_ && event->mimeData()->hasUrls() && CanOpen(event->mimeData()->urls())) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Checked again at the drop, since the window may have closed after the drag entered it.
  if (closed_ || !event->mimeData()->hasUrls() || !CanOpen(event->mimeData()->urls())) return;
  event->acceptProposedAction();
  // Loaded once the drop has ended: the load may ask questions, and the program the file was
  // dragged from should not wait for their answers.
  const std::string path =
      QFile::encodeName(event->mimeData()->urls().first().toLocalFile()).toStdString();
  // The lambda holds its own copy of path, so the string outlives this event.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
}

void MainWindow::ShowLoadedFile(const std::string& path) {
  const std::string caption = WindowCaption(path);
  // The caption WindowCaption derives from the path replaces kWindowCaption, which the constructor
  // set.
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void MainWindow::SetStatusLine(const std::string& text) {
  // qobject_cast gives null when the id is unknown or is not a line edit, and then nothing is
  // shown.
  auto* status = qobject_cast<QLineEdit*>(Control(kStatusLine));
  if (!status) return;
  const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  status->setText(line);
  // The start of a long line shows; the whole of it shows on the pointer.
  status->setCursorPosition(0);
  status->setToolTip(line);
}

QWidget* MainWindow::Control(int id) const {
  auto it = controls_.find(id);
  // An unknown id gives null; every accessor below checks for that and then does nothing or
  // returns false or empty.
  return it == controls_.end() ? nullptr : it->second;
}

bool MainWindow::IsChecked(int id) const {
  auto* box = qobject_cast<QCheckBox*>(Control(id));
  // A box in its third, undetermined state counts as checked as well.
  return box && box->checkState() != Qt::Unchecked;
}

void MainWindow::SetChecked(int id, bool checked) {
  // On a tristate box, setChecked sets Checked or Unchecked and so clears the third state.
  if (auto* box = qobject_cast<QCheckBox*>(Control(id))) box->setChecked(checked);
}

std::string MainWindow::FieldText(int id) const {
  auto* field = qobject_cast<QLineEdit*>(Control(id));
  // toStdString gives UTF-8, the same encoding SetFieldText reads back with fromUtf8.
  return field ? field->text().toStdString() : std::string();
}

void MainWindow::SetFieldText(int id, const std::string& text) {
  if (auto* field = qobject_cast<QLineEdit*>(Control(id))) {
    field->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
}

bool MainWindow::IsEnabled(int id) const {
  QWidget* control = Control(id);
  // isEnabled is also false when a parent widget is disabled, not only when this control was
  // switched off.
  return control && control->isEnabled();
}

void MainWindow::SetEnabled(int id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

}  // namespace zab::gui
