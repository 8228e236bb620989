#pragma once
// A byte offset into a source file as a person finds it in an editor: the line (line feeds
// counted; a CR LF is one line end, a lone CR is not one), the column in characters as code page
// 932 decodes the line, and the line itself for display with a caret under that column.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Diagnostic.h"

namespace zab {

struct SourceLine {
  int64_t line = 1;       // 1-based
  int64_t column = 1;     // 1-based, in characters
  std::string_view text;  // the line's bytes, without its line end (CR LF or LF)
  // What goes before the caret: a tab for each tab of the line before the column, one space for
  // every other byte (a double-byte character takes two cells on a terminal, as it takes two bytes).
  std::string caretIndent;
};

// The line and column of `offset` in `text`. An offset past the end counts as the end; one that
// falls on the second byte of a double-byte character counts as that character.
SourceLine LocateOffset(std::string_view text, int64_t offset);

// The places of one text held in memory, as LocateOffset counts them, for as many places as a
// compile reports. The starts of the lines are found once, when the first place is asked for
// (most files never need them), and each place's line is then a binary search; its column is
// counted from the start of its line, or from the last place counted when that lies before it on
// the same line (a file's places come in source order), so that no text is walked twice over.
// The text must outlive this.
class SourceLines {
 public:
  SourceLines() = default;
  explicit SourceLines(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }

  // The place `offset` in this text, which is the file `path`, with its line, column and line.
  SourcePoint Point(std::string path, int64_t offset);
  // Works out the line, column and line of `point.offset` in this text.
  void Place(SourcePoint& point);

 private:
  std::string_view text_;
  std::vector<size_t> lineStarts_;  // empty until the first place is asked for
  // Where the column count last stopped: a character's first byte on line `line`.
  struct Walked {
    size_t line = 0;
    size_t at = 0;
    int64_t column = 1;
  } walked_;
  // The bytes of each line a place was made on, shared by the places on it.
  std::map<size_t, std::shared_ptr<const std::string>> shown_;
};

// The report of a place for an editor: "PATH:LINE:COLUMN: SEVERITY: TEXT", the source line
// converted to UTF-8, and a caret line, each ending in a line feed. A place whose line was not
// worked out gets one line, "PATH: SEVERITY: TEXT (at byte OFFSET)".
// With `color`, in the colours of a terminal: the place in bold, the severity in its colour
// (error red, warning magenta, note cyan), the caret green.
std::string FormatEditorReport(const SourcePoint& where, std::string_view severity,
                               const std::string& text, bool color = false);

// The start of a report line, "LOCUS: SEVERITY: ", coloured as FormatEditorReport colours it
// when `color`.
std::string ReportLead(std::string_view locus, std::string_view severity, bool color);

// The same for `offset` in `fileText`, the text of the file `path`.
std::string FormatEditorReport(const std::string& path, std::string_view fileText, int64_t offset,
                               std::string_view severity, const std::string& text);

}  // namespace zab
