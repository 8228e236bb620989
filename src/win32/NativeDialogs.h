#pragma once
// The Win32 window's dialogs for the UserInterface port, each owned by the window it is given:
// the message box, the Common Item file dialogs, the recognition-word picker and the progress
// dialog with its キャンセル button. Win32Prompter puts them together; the tests reach them one
// by one, so that a scripted answer can stand in for any of the others.

#include <windows.h>

#include <optional>
#include <string>

#include "base/UserInterface.h"

namespace zab::win32 {

// The title of every message box: the executable's name.
inline constexpr wchar_t kMessageTitle[] = L"ZabCompiler";

// What a message box shows. One place builds the box from it, so that a reason line or a details
// area is one more member here and one more branch there.
struct MessageBoxContent {
  std::string text;  // UTF-8, "\n" for line breaks
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::Warning;
  MessageExtras extras;  // the reason beneath the text and the details area
};

// A modal MessageBoxW over `owner`; the first button is the default. A box closed without a
// button (Escape, the close box) answers as its way out: OK, No or Cancel. With a reason or
// details, a task dialog instead, with the same title, buttons, icon and answers: the reason as
// its footer beneath the text, always shown, and the details, one a line, in its expandable area.
Answer ShowMessageBox(HWND owner, const MessageBoxContent& content);

// A modal IFileOpenDialog or IFileSaveDialog (by request.kind) over `owner`, with the request's
// filters, default extension and starting folder and name; a chosen file is handed to
// request.confirmChoice before the dialog closes, and one it declines keeps the dialog open.
// nullopt when cancelled. The path comes back in UTF-8.
std::optional<std::string> ShowFileDialog(HWND owner, const FileDialogRequest& request);

// The recognition-word picker (template 103) run modally over the opened request: true on OK
// with the number taken, false on キャンセル, Escape or the close box.
bool ShowPickerDialog(HWND owner, RecognitionWordRequest& picker);

// The FlashAir card's address dialog (template 105) run modally over the request, as the Qt
// window's: typing goes to the request, 接続テスト runs its test and shows its result line (a
// refused address is selected for typing again), OK takes the address or keeps the dialog open
// when the request refuses it. True on OK, false on キャンセル, Escape or the close box.
bool ShowCardAddressDialog(HWND owner, CardAddressRequest& request);

// The progress dialog (template 104): shown on the first Update, modal over its owner while it is
// up (the owner is disabled), and answering to the person whenever it is updated or asked whether
// it was cancelled: the thread's messages are pumped there, so the window keeps painting and
// キャンセル or Escape are seen within the transfer's next check.
class ProgressDialog {
 public:
  ProgressDialog() = default;
  ~ProgressDialog();
  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  void Update(HWND owner, const std::string& label, long long done, long long total);
  bool Cancelled();
  void Close();
  HWND hwnd() const { return hwnd_; }

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Pump();

  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  bool cancelled_ = false;
  bool marquee_ = false;
};

// The window in front that a new dialog belongs to: the thread's active window when it is one of
// ours and enabled (the picker, say), else `main`.
HWND FrontWindow(HWND main);

// Pumps the thread's messages once through, giving each dialog its keys (Tab, Enter, Escape).
void PumpMessages();

}  // namespace zab::win32
