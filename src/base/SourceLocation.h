#pragma once
// A byte offset into a source file as a person finds it in an editor: the line (line feeds
// counted; a CR LF is one line end, a lone CR is not one), the column in characters as code page
// 932 decodes the line, and the line itself for display with a caret under that column.

#include <cstdint>
#include <string>
#include <string_view>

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

// "PATH:LINE:COLUMN: SEVERITY: TEXT", the source line converted to UTF-8, and a caret line, each
// ending in a line feed.
std::string FormatEditorReport(const std::string& path, std::string_view fileText, int64_t offset,
                               std::string_view severity, const std::string& text);

}  // namespace zab
