#pragma once
// The main window (template 102): the product as its users meet it. It owns the one
// TransferContext for its whole life, shows the controls the commands read and set through the
// WindowControls port, and routes every button to its command in app/WindowCommands.

#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "app/WindowControls.h"
#include "base/UserFiles.h"

class QAbstractButton;
class QUrl;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zab {
struct TransferContext;
class UserInterface;
}  // namespace zab

namespace zab::gui {

class QtPrompter;

inline const QString kWindowCaption = QStringLiteral("ザボプログラムコンパイラー");

class MainWindow : public QDialog, public WindowControls {
  Q_OBJECT

 public:
  // `settingsPath` is the ZabCompiler.ini to read now and write at close. Questions go to the
  // Qt prompter, or to `ui` when one is given (the tests script their answers so).
  explicit MainWindow(const std::string& settingsPath, UserInterface* ui = nullptr,
                      QWidget* parent = nullptr);
  // The settings file and list folders as LocateUserFiles found them.
  explicit MainWindow(const UserFiles& files, UserInterface* ui = nullptr,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // WindowControls
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  std::string FieldText(int id) const override;
  void SetFieldText(int id, const std::string& text) override;
  bool IsEnabled(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  void ShowLoadedFile(const std::string& path) override;
  void SetStatusLine(const std::string& text) override;

  // Loads `path` as Load does with a chosen file: the file named on the command line, or one
  // dropped on the window. Nothing happens once the window has closed.
  void OpenFile(const std::string& path);
  // True when a drop of these URLs would be taken: one local .ZM4, .TXT or .BIN file.
  static bool CanOpen(const QList<QUrl>& urls);

  // The control with a ControlId (app/WindowControls.h: kButtonConvert to kStatusLine); null if
  // none.
  QWidget* Control(int id) const;
  // The context while the window is open; null once Close has released it.
  TransferContext* context() const { return context_.get(); }
  QtPrompter* prompter() const { return prompter_.get(); }

 public slots:
  // Escape and the Close button: the Close command, which may keep the window open.
  void reject() override;
  void ShowAbout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  QPushButton* AddButton(int id, const QString& caption, int x, int y, int w, int h);
  // `rightLimit`: the dialog-unit column of the next control to the right.
  QCheckBox* AddBox(int id, const QString& caption, int x, int y, int w, int h, int rightLimit);
  QLineEdit* AddField(int id, int x, int y, int w, int h);
  // Runs a command while the window is open; nothing after Close.
  template <typename Command>
  void Run(Command command);
  // The Close command; true when the window has closed.
  bool RunClose();

  std::unique_ptr<QtPrompter> prompter_;
  std::unique_ptr<TransferContext> context_;
  std::map<int, QWidget*> controls_;
  bool closed_ = false;
};

}  // namespace zab::gui
