#pragma once
// The UserInterface port: everything the core asks of a person. The core never shows a window
// itself; the Qt prompter, the terminal prompter of zabc and the scripted prompter of the tests
// implement this.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zab {

class RecognitionPicker;  // output/RecognitionPicker.h: the toolkit-free picker model

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { Error, Warning, Information, Question };
enum class Answer { Ok, Cancel, Yes, No };

// Open: picks a file to read (or, without mustExist, any name). Save: picks where to write, with
// a 保存 button; the dialog itself asks no overwrite question, the request's confirmChoice does.
enum class FileDialogKind { Open, Save };

// A file dialog. The file need not exist when the caller says so.
struct FileDialogRequest {
  std::string initialName;       // native path or bare name shown at first
  std::string defaultExtension;  // without the dot, e.g. "ZM4"
  // label, pattern pairs, e.g. {"ザボプログラム", "*.ZM4"}; a pattern may be an exact name.
  std::vector<std::pair<std::string, std::string>> filters;
  bool mustExist = true;
  FileDialogKind kind = FileDialogKind::Open;
  // Asked with the chosen path before the dialog gives it back (it may ask a question of its
  // own); false keeps the dialog open for another choice. None: every choice is taken.
  std::function<bool(const std::string& path)> confirmChoice;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message box. `number` is the catalogue number, 0 for a literal text; `text` is the
  // final UTF-8 text with %1/%2 already replaced and "\n" as line breaks.
  virtual Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon) = 0;

  // A line that explains the message just shown (which file and why, what the card answered),
  // for a front end with room for it; the window's boxes stay as they are and ignore it.
  virtual void ShowDetail(const std::string& /*line*/) {}

  // A file dialog; nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;

  // The recognition-word picker, run modally over the model. True on OK, with the validated number
  // in the model's recognitionNumber; false on Cancel or the close box.
  virtual bool PickRecognitionWord(RecognitionPicker& picker) = 0;

  // Progress of something slow (the FlashAir upload). Called on the same thread, repeatedly, with
  // bytes done and the total (0 when not known yet); ProgressDone when it has ended either way.
  // A negative total is a wait that counts no bytes (for another writer of STARTUP.BIN): a busy
  // display with its Cancel button, `done` the milliseconds waited so far.
  // Front ends without a progress display ignore both.
  virtual void Progress(const std::string& /*label*/, long long /*done*/, long long /*total*/) {}
  virtual void ProgressDone() {}
  // Asked repeatedly while the progress display is up (about once a second at least, whether or
  // not anything moved): true once the person has asked to stop. A front end with a display keeps
  // it answering to the person here.
  virtual bool ProgressCancelled() { return false; }
};

}  // namespace zab
