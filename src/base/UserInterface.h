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

// The recognition-word picker as a front end sees it: a list of words, a number field and OK.
// The model behind it (output/RecognitionPicker.h) loads the words, preselects and validates.
//
// Whoever runs the picker (an implementation of UserInterface::PickRecognitionWord) calls Open()
// once first, then reflects Items(), ListEnabled(), SelectedIndex() and FieldText(), forwards the
// user's selection changes to Select() and typing to SetFieldText(), and on OK calls Accept():
// true closes the picker with the number taken, false keeps it open (the message has been shown
// already).
class RecognitionWordRequest {
 public:
  virtual ~RecognitionWordRequest() = default;

  // Fills the list (loading it when none is loaded yet) and the field with the preset.
  virtual void Open() = 0;
  // Open() for an answer that is a number already: a list loaded before is shown, but none is
  // looked for, and nothing is said about a missing one.
  virtual void OpenWithoutLoading() = 0;

  virtual const std::vector<std::string>& Items() const = 0;  // UTF-8 display texts
  virtual bool ListEnabled() const = 0;
  virtual int SelectedIndex() const = 0;  // -1 when nothing is selected

  // A selection change: an entry numbered above 0 puts its number into the field.
  virtual void Select(int index) = 0;

  virtual const std::string& FieldText() const = 0;
  virtual void SetFieldText(const std::string& text) = 0;

  // OK: true when the field holds a valid number, which is then taken; otherwise a message has
  // been shown and false comes back.
  virtual bool Accept() = 0;

  // Whether the accepted number becomes the next preset. A number a person picks does; one given
  // for a single run (zabc --word) does not.
  virtual void KeepAsPreset(bool keep) = 0;
};

// What a window may show beneath a message's unchanged text, in the user's language: the reason
// (a line or two) and a details area (one entry a line). Both travel with the message, since the
// box is modal and nothing can be added to it once it is up. The command line has its own English
// detail line (ShowDetail) and leaves these alone.
struct MessageExtras {
  std::string reason;
  std::vector<std::string> details;

  bool empty() const { return reason.empty() && details.empty(); }
};

// The FlashAir card's address dialog as a front end sees it: the address field, the 接続テスト
// button with a line beside it that says what the test does to the card, the line that tells how
// the last test ended, OK and キャンセル. The model behind it (app/CardAddressSetting.h) reads
// the address, runs the test and keeps the address taken; the dialog's texts are the catalogue's
// CardAddressTitle, CardAddressLabel, CardTestButton and CardTestNote.
//
// Whoever runs the dialog (an implementation of UserInterface::EditCardAddress) shows
// AddressText() in the field and forwards typing to SetAddressText(); on 接続テスト it calls
// Test() and then shows ResultLine() (false: the address was refused with a message, to be typed
// again); on OK it calls Accept(): true closes the dialog with the address taken, false keeps it
// open (the message has been shown already). Cancel, Escape and the close box call nothing.
class CardAddressRequest {
 public:
  virtual ~CardAddressRequest() = default;

  virtual const std::string& AddressText() const = 0;  // UTF-8
  // Typing; a change of the address clears the line of a test made with the one before.
  virtual void SetAddressText(const std::string& text) = 0;

  // 接続テスト: true when the test ran (the progress display was up meanwhile) and ResultLine()
  // tells how it ended; false when the address was refused with a message and nothing was sent.
  virtual bool Test() = 0;
  virtual const std::string& ResultLine() const = 0;  // empty before any test

  // OK: true when the field holds an address the card can be reached at, which is then taken;
  // otherwise a message has been shown and false comes back.
  virtual bool Accept() = 0;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message box. `number` is the catalogue number, 0 for a literal text; `text` is the
  // final UTF-8 text with %1/%2 already replaced and "\n" as line breaks. `extras` go beneath
  // the text where a front end has room for them; they never change the text, buttons or icon.
  virtual Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                             const MessageExtras& extras) = 0;

  // A line that explains the message just shown (which file and why, what the card answered),
  // for a front end with room for it; the window's boxes stay as they are and ignore it.
  virtual void ShowDetail(const std::string& /*line*/) {}

  // A file dialog; nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;

  // The recognition-word picker, run modally over the request. True on OK, with the validated
  // number taken by the request; false on Cancel or the close box.
  virtual bool PickRecognitionWord(RecognitionWordRequest& picker) = 0;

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

  // The FlashAir card's address dialog, run modally over the request. True on OK, with the
  // address taken by the request; false on Cancel or the close box. A front end without the
  // dialog leaves the address as it is.
  virtual bool EditCardAddress(CardAddressRequest& /*request*/) { return false; }
};

}  // namespace zab
