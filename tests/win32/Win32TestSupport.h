#pragma once
// Driving the real Win32 window in the test's own thread: the window is a modeless dialog, so a
// BM_CLICK runs its command at once; a modal box or dialog that a command opens is acted on from
// a thread timer, which the modal loop dispatches while it waits.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/Wide.h"
#include "support/ScriptedUserInterface.h"
#include "win32/NativeDialogs.h"

namespace zab::test {

// The text of a window, in UTF-8.
inline std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return win::Narrow(text);
}

inline std::string ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return win::Narrow(std::wstring(name));
}

// The visible top-level windows of this thread whose caption is `caption`.
inline HWND ThreadWindowCalled(const std::string& caption) {
  struct Search {
    std::string caption;
    HWND found = nullptr;
  } search{caption};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        if (IsWindowVisible(hwnd) && TextOf(hwnd) == s->caption) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The children of a dialog, in the order the dialog manager keeps them (the template's order).
inline std::vector<HWND> ChildrenOf(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// Runs `act` on the next window captioned `caption` of this thread once it shows, from inside
// whatever modal loop is running then. When none shows within five seconds the test fails, and
// the modal in front is cancelled so that no test can hang.
class WhenShown {
 public:
  WhenShown(const std::string& caption, std::function<void(HWND)> act)
      : WhenShown(
            caption, [caption] { return ThreadWindowCalled(caption); }, std::move(act)) {}
  // The window that `find` finds; `what` names it in a failure.
  WhenShown(std::string what, std::function<HWND()> find, std::function<void(HWND)> act)
      : caption_(std::move(what)), find_(std::move(find)), act_(std::move(act)) {
    current() = this;
    start_ = std::chrono::steady_clock::now();
    timer_ = SetTimer(nullptr, 0, 20, Tick);
  }
  ~WhenShown() {
    if (timer_) KillTimer(nullptr, timer_);
    if (current() == this) current() = nullptr;
  }
  bool acted() const { return acted_; }

 private:
  static WhenShown*& current() {
    static WhenShown* now = nullptr;
    return now;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WhenShown* self = current();
    if (!self || self->acted_ || self->busy_) return;
    if (HWND found = self->find_()) {
      self->busy_ = true;
      self->acted_ = true;
      KillTimer(nullptr, self->timer_);
      self->timer_ = 0;
      self->act_(found);
      self->busy_ = false;
      return;
    }
    if (std::chrono::steady_clock::now() - self->start_ > std::chrono::seconds(5)) {
      KillTimer(nullptr, self->timer_);
      self->timer_ = 0;
      self->acted_ = true;
      ADD_FAILURE() << "the window \"" << self->caption_ << "\" never showed";
      // A task dialog without the Cancel button takes the close box instead.
      if (HWND front = GetActiveWindow()) {
        PostMessageW(front, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(front, WM_CLOSE, 0, 0);
      }
    }
  }

  std::string caption_;
  std::function<HWND()> find_;
  std::function<void(HWND)> act_;
  std::chrono::steady_clock::time_point start_;
  UINT_PTR timer_ = 0;
  bool acted_ = false;
  bool busy_ = false;
};

// The scripted answers of the tests, with the window's own progress dialog (so that its
// キャンセル is pressed as a person would) and, when asked for, its own picker dialog.
class WindowTestUserInterface : public ScriptedUserInterface {
 public:
  void Progress(const std::string& label, long long done, long long total) override {
    progressShown = true;
    progress.Update(progress.hwnd() ? nullptr : win32::FrontWindow(owner), label, done, total);
  }
  void ProgressDone() override {
    ++progressDone;
    progress.Close();
  }
  bool ProgressCancelled() override { return progress.Cancelled(); }
  bool PickRecognitionWord(RecognitionWordRequest& picker) override {
    if (!nativePicker) return ScriptedUserInterface::PickRecognitionWord(picker);
    ++pickerCalls;
    picker.Open();
    return win32::ShowPickerDialog(win32::FrontWindow(owner), picker);
  }

  bool EditCardAddress(CardAddressRequest& request) override {
    if (!nativeCardDialog) return ScriptedUserInterface::EditCardAddress(request);
    ++cardAddressCalls;
    return win32::ShowCardAddressDialog(win32::FrontWindow(owner), request);
  }

  HWND owner = nullptr;
  bool nativePicker = false;
  bool nativeCardDialog = false;
  bool progressShown = false;
  int progressDone = 0;
  win32::ProgressDialog progress;
};

}  // namespace zab::test
