#pragma once
// A failure as a value: which message, with which icon and arguments, and where in a source file
// it points when it does. Leaf code returns one; the command at the top shows it once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/EditorTexts.h"
#include "base/MessageCatalogue.h"
#include "base/UserInterface.h"
#include "platform/FileReasons.h"
#include "platform/SystemError.h"

namespace zab {

// A place in a source file: the file as the user named it and a byte offset into it.
struct SourcePoint {
  std::string path;
  int64_t offset = 0;
  // The offset's line and column as an editor counts them, and the bytes of that line (without
  // its line end), worked out from the text in memory when the place is made (SourceLines in
  // base/SourceLocation.h), so that a report never reads the file again. Line 0: not worked out.
  // Places on one line share its bytes.
  int64_t line = 0;
  int64_t column = 0;
  std::shared_ptr<const std::string> lineText = nullptr;
};

struct Diagnostic {
  // Written as {id, icon, args, where, detail}, as everywhere in the tool; the note where known.
  Diagnostic(MessageId id_, Icon icon_ = Icon::Warning, std::vector<std::string> args_ = {},
             std::optional<SourcePoint> where_ = std::nullopt, std::string detail_ = {},
             std::optional<EditorNote> note_ = std::nullopt)
      : id(id_),
        icon(icon_),
        args(std::move(args_)),
        where(std::move(where_)),
        detail(std::move(detail_)),
        note(std::move(note_)) {}

  MessageId id;
  Icon icon = Icon::Warning;
  std::vector<std::string> args;
  std::optional<SourcePoint> where;
  // One more line after the message, for a front end that has room for it (zabc prints it under
  // the numbered block): the file and the system's reason, or what the card answered. The
  // window's boxes keep their texts and do not show it.
  std::string detail = {};
  // The failure's reason in the user's language (Japanese), for the window: shown beneath the
  // message's unchanged text, as `detail` is shown by the command line. The system's reason for a
  // file, the card's failure, the compile error's reason with its line and column. Empty: none.
  std::string reason = {};
  // What the place that failed knew more exactly than the numbered message tells (the tag, the
  // bad value), for the English line of the editor-readable report.
  std::optional<EditorNote> note;

  int Number() const { return MessageNumber(id); }
  std::string Text() const { return MessageText(id, args); }
  // The English line: the exact note, else the message's English text, else the first line of
  // the numbered text.
  std::string EnglishLine() const;
};

// Something that compiles but is surely not meant: reported, never a failure of its own.
struct Warning {
  EditorNote note;
  SourcePoint where;
};

// What a step that may fail returns: ok, cancelled by the person (nothing to show), or what went
// wrong, in the order it is to be shown (a failure of the card's link, then the upload's 111).
// It has no conversion to bool on purpose, so that it is never read the wrong way round.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Diagnostic failure) { failures_.push_back(std::move(failure)); }  // NOLINT: implicit
  static Status Cancelled() {
    Status s;
    s.cancelled_ = true;
    return s;
  }

  bool ok() const { return failures_.empty() && !cancelled_; }
  bool cancelled() const { return cancelled_; }
  const std::vector<Diagnostic>& failures() const { return failures_; }
  // The first thing that went wrong; only for a status that is neither ok nor cancelled.
  const Diagnostic& failure() const { return failures_.front(); }

  // Names `path` as the file of every place that names none yet (steps that work on a text in
  // memory know offsets, not files), with the line and column of its offset in `text`, that
  // file's text.
  Status& InFile(const std::string& path, std::string_view text);

  // Adds what follows from the failure (a general message after the detailed one).
  Status& Then(Diagnostic next) {
    failures_.push_back(std::move(next));
    return *this;
  }

 private:
  std::vector<Diagnostic> failures_;
  bool cancelled_ = false;
};

// The system's reason for a failure with a file, in the two shapes the messages use; the only
// place where a SystemError becomes text.
// "PATH: REASON": the detail line of a file that could not be opened, read or written.
std::string FileReason(const SystemError& error);
// "PATH (REASON)": the file and the reason as an argument inside a message's own text.
std::string FileReasonInMessage(const SystemError& error);
// The same reason in the user's language, for Diagnostic::reason: the text of the error's class
// from the catalogue, then the file, "ファイルまたはフォルダーが見つかりません: PATH" (the text
// alone when no file is known). Never the system's own words, which follow its locale.
std::string FileReasonInJapanese(const SystemError& error);
// The text of one class alone; `number` is told by the class Other only.
std::string FileErrorClassText(FileErrorClass errorClass, long number);

// A place as the window says it: "行 N、列 M" (an editor's line and column, both from 1), or the
// byte offset where they were not worked out.
std::string PlaceText(const SourcePoint& where);
// The reason the window shows beneath a compile failure: the exact note in Japanese, when the
// place that failed knew one, over the place.
std::string CompileReason(const Diagnostic& diagnostic);
// A warning as one line of a window's details area: the file, the place, the text in Japanese.
std::string WarningLine(const Warning& warning);

// Shows `diagnostic` as its message box with an OK button, its reason beneath the text and
// `details` in the box's details area (for a window), then its detail line, if any (for the
// command line).
void Show(UserInterface& ui, const Diagnostic& diagnostic, std::vector<std::string> details = {});
// Shows each in turn.
void Show(UserInterface& ui, const std::vector<Diagnostic>& diagnostics);
// Shows the failure, if any, and tells whether the step went well.
bool ShowIfFailed(UserInterface& ui, const Status& status);

}  // namespace zab
