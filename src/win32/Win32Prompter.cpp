/*
 * Each UserInterface call goes to the matching function of NativeDialogs, owned by
 * FrontWindow(owner_), so that a box raised while the picker or another enabled dialog of ours is
 * active belongs to that dialog rather than to the main window. The three progress calls share the
 * one ProgressDialog member.
 */
#include "win32/Win32Prompter.h"

namespace zab::win32 {

Answer Win32Prompter::ShowMessage(int /*number*/, const std::string& text, Buttons buttons,
                                  Icon icon, const MessageExtras& extras) {
  return ShowMessageBox(FrontWindow(owner_), MessageBoxContent{text, buttons, icon, extras});
}

std::optional<std::string> Win32Prompter::ChooseFile(const FileDialogRequest& request) {
  return ShowFileDialog(FrontWindow(owner_), request);
}

bool Win32Prompter::PickRecognitionWord(RecognitionWordRequest& picker) {
  // ShowPickerDialog runs over an opened request, so Open comes first.
  picker.Open();
  return ShowPickerDialog(FrontWindow(owner_), picker);
}

bool Win32Prompter::EditCardAddress(CardAddressRequest& request) {
  return ShowCardAddressDialog(FrontWindow(owner_), request);
}

void Win32Prompter::Progress(const std::string& label, long long done, long long total) {
  // An owner is passed only while the dialog has no window, on the first Update; later updates
  // pass nullptr and keep the first owner.
  progress_.Update(progress_.hwnd() ? nullptr : FrontWindow(owner_), label, done, total);
}

void Win32Prompter::ProgressDone() { progress_.Close(); }

bool Win32Prompter::ProgressCancelled() { return progress_.Cancelled(); }

}  // namespace zab::win32
