#include "base/SourceLocation.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace zab {

SourceLine LocateOffset(std::string_view text, int64_t offset) {
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text.size())));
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
  const size_t shownEnd = (lineEnd > lineStart && text[lineEnd - 1] == '\r' && lineEnd < text.size())
                              ? lineEnd - 1
                              : lineEnd;
  out.text = text.substr(lineStart, shownEnd - lineStart);

  size_t p = lineStart;
  while (p < at) {
    const auto b = static_cast<uint8_t>(text[p]);
    const bool pair = IsCp932LeadByte(b) && p + 1 < lineEnd &&
                      IsCp932TrailByte(static_cast<uint8_t>(text[p + 1]));
    const size_t step = pair ? 2 : 1;
    if (p + step > at) break;  // the offset is the second byte of this character
    out.caretIndent.append(b == '\t' ? "\t" : std::string(step, ' '));
    p += step;
    ++out.column;
  }
  return out;
}

namespace {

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

std::string FormatEditorReport(const std::string& path, std::string_view fileText, int64_t offset,
                               std::string_view severity, const std::string& text) {
  const SourceLine where = LocateOffset(fileText, offset);
  std::string out = path + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
                    ": " + std::string(severity) + ": " + text + "\n";
  out += Displayable(where.text) + "\n";
  out += where.caretIndent + "^\n";
  return out;
}

}  // namespace zab
