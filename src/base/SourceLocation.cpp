#include "base/SourceLocation.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"

namespace zab {
namespace {

// The length of the character at `p` of a line that ends (line end excluded) at `lineEnd`: two
// bytes for a code-page-932 pair, one for every other byte.
size_t CharacterLength(std::string_view text, size_t p, size_t lineEnd) {
  const bool pair = IsCp932LeadByte(static_cast<uint8_t>(text[p])) && p + 1 < lineEnd &&
                    IsCp932TrailByte(static_cast<uint8_t>(text[p + 1]));
  return pair ? 2 : 1;
}

// Counts the characters from `p` (a character's first byte, at `column`) up to `at` on a line
// that ends at `lineEnd`, leaving `p` on the character that holds `at` (an offset on the second
// byte of a pair counts as the pair). `indent`, when given, gets what goes before the caret.
void WalkColumns(std::string_view text, size_t lineEnd, size_t at, size_t& p, int64_t& column,
                 std::string* indent) {
  while (p < at) {
    const size_t step = CharacterLength(text, p, lineEnd);
    if (p + step > at) break;
    if (indent) indent->append(text[p] == '\t' ? "\t" : std::string(step, ' '));
    p += step;
    ++column;
  }
}

// The end of the line shown: a CR just before the line feed belongs to the line end. A CR that
// ends the text ends no line and is shown.
size_t ShownEnd(std::string_view text, size_t lineStart, size_t lineEnd) {
  return (lineEnd > lineStart && text[lineEnd - 1] == '\r' && lineEnd < text.size()) ? lineEnd - 1
                                                                                     : lineEnd;
}

size_t Clamped(std::string_view text, int64_t offset) {
  return static_cast<size_t>(std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text.size())));
}

// What goes before the caret under `column` of `line`, as LocateOffset counts it.
std::string CaretIndent(std::string_view line, int64_t column) {
  std::string indent;
  size_t p = 0;
  for (int64_t c = 1; c < column && p < line.size(); ++c) {
    const size_t step = CharacterLength(line, p, line.size());
    indent.append(line[p] == '\t' ? "\t" : std::string(step, ' '));
    p += step;
  }
  return indent;
}

// Control bytes would move the terminal's cursor; each is shown as one space.
std::string Displayable(std::string_view line) {
  std::string bytes(line);
  for (char& c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) c = ' ';
  }
  return Cp932ToUtf8(bytes);
}

}  // namespace

SourceLine LocateOffset(std::string_view text, int64_t offset) {
  const size_t at = Clamped(text, offset);
  SourceLine out;
  size_t lineStart = 0;
  for (size_t p = 0; p < at; ++p) {
    if (text[p] == '\n') {
      ++out.line;
      lineStart = p + 1;
    }
  }
  size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  out.text = text.substr(lineStart, ShownEnd(text, lineStart, lineEnd) - lineStart);
  size_t p = lineStart;
  WalkColumns(text, lineEnd, at, p, out.column, &out.caretIndent);
  return out;
}

SourcePoint SourceLines::Point(std::string path, int64_t offset) {
  SourcePoint point;
  point.path = std::move(path);
  point.offset = offset;
  Place(point);
  return point;
}

void SourceLines::Place(SourcePoint& point) {
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    for (const char* p = begin; p < end;) {
      const void* feed = std::memchr(p, '\n', static_cast<size_t>(end - p));
      if (!feed) break;
      p = static_cast<const char*>(feed) + 1;
      lineStarts_.push_back(static_cast<size_t>(p - begin));
    }
  }
  const size_t at = Clamped(text_, point.offset);
  // The line holds `at` when it starts at or before it and the next line starts after it.
  const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
  const auto line = static_cast<size_t>(next - lineStarts_.begin());
  const size_t lineStart = lineStarts_[line - 1];
  const size_t lineEnd = next == lineStarts_.end() ? text_.size() : *next - 1;

  if (walked_.line != line || walked_.at > at) walked_ = {line, lineStart, 1};
  WalkColumns(text_, lineEnd, at, walked_.at, walked_.column, nullptr);

  std::shared_ptr<const std::string>& shown = shown_[line];
  if (!shown) {
    shown = std::make_shared<const std::string>(
        text_.substr(lineStart, ShownEnd(text_, lineStart, lineEnd) - lineStart));
  }
  point.line = static_cast<int64_t>(line);
  point.column = walked_.column;
  point.lineText = shown;
}

namespace {

// The escape sequences of the colours a terminal shows the report in, as the compilers people
// know write them: bold for the place, red for an error, magenta for a warning, cyan for a note,
// green for the caret; each part ends with the reset and the erase to the line's end that keeps a
// background colour from running on.
constexpr std::string_view kBold = "\x1b[01m\x1b[K";
constexpr std::string_view kCaretColor = "\x1b[01;32m\x1b[K";
constexpr std::string_view kReset = "\x1b[m\x1b[K";

std::string_view SeverityColor(std::string_view severity) {
  if (severity == "error") return "\x1b[01;31m\x1b[K";
  if (severity == "warning") return "\x1b[01;35m\x1b[K";
  if (severity == "note") return "\x1b[01;36m\x1b[K";
  return {};
}

}  // namespace

std::string ReportLead(std::string_view locus, std::string_view severity, bool color) {
  if (!color) return std::string(locus) + ": " + std::string(severity) + ": ";
  const std::string_view start = SeverityColor(severity);
  return std::string(kBold) + std::string(locus) + ":" + std::string(kReset) + " " +
         std::string(start) + std::string(severity) + ": " +
         std::string(start.empty() ? std::string_view() : kReset);
}

std::string FormatEditorReport(const SourcePoint& where, std::string_view severity,
                               const std::string& text, bool color) {
  if (where.line <= 0 || !where.lineText) {
    return ReportLead(where.path, severity, color) + text + " (at byte " +
           std::to_string(where.offset) + ")\n";
  }
  std::string out =
      ReportLead(where.path + ":" + std::to_string(where.line) + ":" + std::to_string(where.column),
                 severity, color) +
      text + "\n";
  out += Displayable(*where.lineText) + "\n";
  out += CaretIndent(*where.lineText, where.column);
  out += color ? std::string(kCaretColor) + "^" + std::string(kReset) + "\n" : "^\n";
  return out;
}

std::string FormatEditorReport(const std::string& path, std::string_view fileText, int64_t offset,
                               std::string_view severity, const std::string& text) {
  SourceLines lines(fileText);
  return FormatEditorReport(lines.Point(path, offset), severity, text);
}

}  // namespace zab
