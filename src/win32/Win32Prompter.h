#pragma once
// The UserInterface port on Win32: message boxes, file dialogs, the recognition-word picker and
// the progress dialog, each owned by the main window or by the dialog in front of it.

#include <windows.h>

#include "base/UserInterface.h"
#include "win32/NativeDialogs.h"

namespace zab::win32 {

class Win32Prompter : public UserInterface {
 public:
  Win32Prompter() = default;
  ~Win32Prompter() override = default;

  // The main window, once it exists: every box and dialog belongs to it.
  void SetOwner(HWND owner) { owner_ = owner; }

  Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                     const MessageExtras& extras) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool PickRecognitionWord(RecognitionWordRequest& picker) override;
  bool EditCardAddress(CardAddressRequest& request) override;
  void Progress(const std::string& label, long long done, long long total) override;
  void ProgressDone() override;
  bool ProgressCancelled() override;

  ProgressDialog& progress() { return progress_; }

 private:
  HWND owner_ = nullptr;
  ProgressDialog progress_;
};

}  // namespace zab::win32
