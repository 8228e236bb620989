#pragma once
// The main window (template 102) on Win32: it owns the one TransferContext for its whole life,
// shows the controls the commands read and set through the WindowControls port, and routes every
// button, the close box, Escape, a dropped file and the system menu's About entry to the commands
// in app/. It is a modeless dialog with its own message loop (Run), so that a test drives it in
// its own thread with BM_CLICK and sees every change at once.

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/WindowControls.h"
#include "base/UserFiles.h"
#include "win32/Win32Prompter.h"

namespace zab {
struct TransferContext;
class UserInterface;
}  // namespace zab

namespace zab::win32 {

// A dropped file is loaded once the drop has ended (the program it came from waits no longer).
inline constexpr UINT kLoadDroppedFile = WM_APP + 1;

class MainDialog : public WindowControls {
 public:
  // Questions go to the Win32 prompter, or to `ui` when one is given (the tests script their
  // answers so).
  explicit MainDialog(const UserFiles& files, UserInterface* ui = nullptr);
  ~MainDialog() override;
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // Creates the window from its template, reads the settings into it and shows it; false when
  // the template could not be made into a window.
  bool Create(int show = SW_SHOW);
  // The window's message loop, until it has closed.
  void Run();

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

  HWND hwnd() const { return hwnd_; }
  HWND Control(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
  // The status line's tooltip, which shows the whole of a line too long for the field; null
  // before the first line.
  HWND statusTip() const { return statusTip_; }
  bool closed() const { return closed_; }
  // The context while the window is open; null once Close has released it.
  TransferContext* context() const { return context_.get(); }
  Win32Prompter& prompter() { return prompter_; }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Initialise();
  // The template's places are made for the system's Japanese face; where another face (Wine's
  // stand-in, say) draws a box's caption wider, the box takes the room up to the next control
  // to its right so that the caption is not cut.
  void FitBoxCaptions();
  void Command(int id);
  void DropFiles(HDROP drop);
  // Runs a command while the window is open and no other command runs; nothing after Close.
  template <typename Fn>
  void RunCommand(Fn command);
  // The Close command; true when the window has closed.
  bool RunClose();

  Win32Prompter prompter_;
  std::unique_ptr<TransferContext> context_;
  HWND hwnd_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND statusTip_ = nullptr;  // owned by the window, destroyed with it
  std::string droppedFile_;
  bool closed_ = false;
  bool busy_ = false;
};

}  // namespace zab::win32
