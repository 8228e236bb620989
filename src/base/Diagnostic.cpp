/*
 * Turns failures into text and shows them. A SystemError becomes "PATH: REASON", "PATH (REASON)"
 * or a Japanese class text from the catalogue, and a SourcePoint becomes line-and-column or offset
 * text. Show passes a Diagnostic's message, reason and details to the UserInterface, then its
 * detail line. ShowIfFailed ends a step: it shows every failure of a Status in order and returns
 * ok().
 */
#include "base/Diagnostic.h"

#include "base/SourceLocation.h"
#include "platform/FileReasons.h"

namespace zab {

std::string FileReason(const SystemError& error) { return error.path + ": " + error.Text(); }

std::string FileReasonInMessage(const SystemError& error) {
  return error.path + " (" + error.Text() + ")";
}

std::string FileErrorClassText(FileErrorClass errorClass, long number) {
  switch (errorClass) {
    case FileErrorClass::NotFound: return std::string(MessageText(MessageId::ReasonFileNotFound));
    case FileErrorClass::AccessDenied:
      return std::string(MessageText(MessageId::ReasonFileAccessDenied));
    case FileErrorClass::ReadOnly: return std::string(MessageText(MessageId::ReasonFileReadOnly));
    case FileErrorClass::IsFolder: return std::string(MessageText(MessageId::ReasonFileIsFolder));
    case FileErrorClass::NotRegularFile:
      return std::string(MessageText(MessageId::ReasonFileNotRegular));
    case FileErrorClass::PathNotFolder:
      return std::string(MessageText(MessageId::ReasonFilePathNotFolder));
    case FileErrorClass::AlreadyExists:
      return std::string(MessageText(MessageId::ReasonFileExists));
    case FileErrorClass::DiskFull: return std::string(MessageText(MessageId::ReasonFileDiskFull));
    case FileErrorClass::TooLarge: return std::string(MessageText(MessageId::ReasonFileTooLarge));
    case FileErrorClass::NameTooLong:
      return std::string(MessageText(MessageId::ReasonFileNameTooLong));
    case FileErrorClass::InUse: return std::string(MessageText(MessageId::ReasonFileInUse));
    case FileErrorClass::DeviceError:
      return std::string(MessageText(MessageId::ReasonFileDeviceError));
    case FileErrorClass::ReadBackDiffers:
      return std::string(MessageText(MessageId::ReasonFileReadBackDiffers));
    case FileErrorClass::Other: break;
  }
  // Other falls through to this line, as does any value the switch does not name, and the message
  // gives the raw error number.
  return MessageText(MessageId::ReasonFileOther, {std::to_string(number)});
}

std::string FileReasonInJapanese(const SystemError& error) {
  const std::string text = FileErrorClassText(ClassOfFileError(error), FileErrorNumber(error));
  return error.path.empty() ? text : text + ": " + error.path;
}

std::string Diagnostic::EnglishLine() const {
  if (note) return note->Text();
  if (const std::string_view english = EnglishText(id); !english.empty()) {
    return FormatMessage(english, args);
  }
  // The numbered text may run over several lines, so only the part before the first newline is
  // kept. When there is no newline, find returns npos and substr keeps the whole text.
  const std::string text = Text();
  return text.substr(0, text.find('\n'));
}

Status& Status::InFile(const std::string& path, std::string_view text) {
  SourceLines lines(text);
  for (Diagnostic& d : failures_) {
    // Only places that have no file yet are named, so a failure already placed in another file
    // keeps its path, line and column. Failures with no place are skipped.
    if (!d.where || !d.where->path.empty()) continue;
    d.where->path = path;
    lines.Place(*d.where);
  }
  return *this;
}

std::string PlaceText(const SourcePoint& where) {
  // A line of 0 or less means the offset was never worked out, so the byte offset is shown
  // instead.
  if (where.line <= 0) return MessageText(MessageId::SourceOffset, {std::to_string(where.offset)});
  return MessageText(MessageId::SourcePlace,
                     {std::to_string(where.line), std::to_string(where.column)});
}

std::string CompileReason(const Diagnostic& diagnostic) {
  std::string reason = diagnostic.note ? diagnostic.note->JapaneseText() : std::string();
  if (diagnostic.where) {
    // The newline goes in only when a note came first, so a place alone stands without a blank
    // line above it.
    if (!reason.empty()) reason += '\n';
    reason += PlaceText(*diagnostic.where);
  }
  return reason;
}

std::string WarningLine(const Warning& warning) {
  return warning.where.path + " " + PlaceText(warning.where) + ": " + warning.note.JapaneseText();
}

void Show(UserInterface& ui, const Diagnostic& diagnostic, std::vector<std::string> details) {
  ShowMessage(ui, diagnostic.id, Buttons::Ok, diagnostic.icon, diagnostic.args,
              MessageExtras{diagnostic.reason, std::move(details)});
  if (!diagnostic.detail.empty()) ui.ShowDetail(diagnostic.detail);
}

void Show(UserInterface& ui, const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) Show(ui, d);
}

bool ShowIfFailed(UserInterface& ui, const Status& status) {
  Show(ui, status.failures());
  // A status made by Cancelled() holds no failures, so it shows nothing and still returns false.
  return status.ok();
}

}  // namespace zab
