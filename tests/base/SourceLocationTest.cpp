// A byte offset as an editor counts it: lines by line feeds, columns by code-page-932 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SourceLocation.h"

namespace zab::test {
namespace {

TEST(SourceLocation, LineAndColumnOfAnOffset) {
  // "\x82\xa0" is one double-byte character (HIRAGANA A).
  const struct {
    const char* label;
    std::string text;
    int64_t offset;
    int64_t line;
    int64_t column;
    std::string shown;   // the line's bytes, without its line end
    std::string indent;  // before the caret
  } cases[] = {
      {"start of the file", "<return>", 0, 1, 1, "<return>", ""},
      {"second line after LF", "ab\n<jump>", 3, 2, 1, "<jump>", ""},
      {"CR LF is one line end", "ab\r\ncd\r\nef", 9, 3, 2, "ef", " "},
      {"the line shown without its CR", "ab\r\ncd\r\nef", 5, 2, 2, "cd", " "},
      {"a lone CR ends no line", "ab\rcd", 4, 1, 5, "ab\rcd", "    "},
      {"a double-byte character before the column", "\x82\xa0<x>", 2, 1, 2, "\x82\xa0<x>", "  "},
      {"two of them after a tab", "\t\x82\xa0\x82\xa2<x>", 5, 1, 4, "\t\x82\xa0\x82\xa2<x>",
       "\t    "},
      {"offset on the second byte of a character", "a\x82\xa0z", 2, 1, 2, "a\x82\xa0z", " "},
      {"a lead byte without its second byte at the line end", "a\x82\nz", 2, 1, 3, "a\x82", "  "},
      {"offset at the end of the file", "ab\ncd", 5, 2, 3, "cd", "  "},
      {"offset past the end counts as the end", "ab", 99, 1, 3, "ab", "  "},
      {"offset on a line feed belongs to its line", "ab\ncd", 2, 1, 3, "ab", "  "},
      {"empty file", "", 0, 1, 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const SourceLine at = LocateOffset(c.text, c.offset);
    EXPECT_EQ(at.line, c.line);
    EXPECT_EQ(at.column, c.column);
    EXPECT_EQ(std::string(at.text), c.shown);
    EXPECT_EQ(at.caretIndent, c.indent);
    // The same place made through a text's lines, as a compile makes it, and reported from it.
    SourceLines lines(c.text);
    const SourcePoint point = lines.Point("A.ZM4", c.offset);
    EXPECT_EQ(point.offset, c.offset);
    EXPECT_EQ(point.line, c.line);
    EXPECT_EQ(point.column, c.column);
    ASSERT_TRUE(point.lineText);
    EXPECT_EQ(*point.lineText, c.shown);
  }
}

// A compile asks for its places mostly in source order, now and then backwards (a called file's
// <call> is reported after the file's later warnings): every order gives each offset the place
// it has on its own. The text mixes both line ends, tabs, double-byte characters, a lead byte
// without its second byte and a lone CR.
TEST(SourceLocation, PlacesOfOneTextAgreeInAnyOrder) {
  const std::string text = "<a>\r\n\t\x82\xa0\x82\xa2<b>\n\x82\n\rx\x81\x40y\r\n\n<c>";
  const int64_t end = static_cast<int64_t>(text.size()) + 1;  // one past: counts as the end
  std::vector<int64_t> orders[3];
  for (int64_t o = 0; o <= end; ++o) orders[0].push_back(o);
  for (int64_t o = end; o >= 0; --o) orders[1].push_back(o);
  for (int64_t o = 0; o <= end; ++o) orders[2].push_back((o * 7) % (end + 1));
  for (const std::vector<int64_t>& order : orders) {
    SourceLines lines(text);
    for (const int64_t offset : order) {
      SCOPED_TRACE(offset);
      const SourceLine alone = LocateOffset(text, offset);
      const SourcePoint point = lines.Point("A.ZM4", offset);
      EXPECT_EQ(point.line, alone.line);
      EXPECT_EQ(point.column, alone.column);
      ASSERT_TRUE(point.lineText);
      EXPECT_EQ(*point.lineText, alone.text);
      EXPECT_EQ(FormatEditorReport(point, "error", "e"),
                FormatEditorReport("A.ZM4", text, offset, "error", "e"));
    }
  }
  // Written out for a few of them: the second line (after CR LF) at its second double-byte
  // character, and the last line.
  SourceLines lines(text);
  EXPECT_EQ(FormatEditorReport(lines.Point("A.ZM4", 8), "warning", "w"),
            "A.ZM4:2:3: warning: w\n\t\xe3\x81\x82\xe3\x81\x84<b>\n\t  ^\n");
  EXPECT_EQ(FormatEditorReport(lines.Point("A.ZM4", 25), "warning", "w"),
            "A.ZM4:6:2: warning: w\n<c>\n ^\n");
}

TEST(SourceLocation, ReportLineSourceLineAndCaret) {
  EXPECT_EQ(FormatEditorReport("dir/A.ZM4", "<return>\r\n\x82\xa0<mem_w size=\"3\">", 12, "error",
                               "unknown size"),
            "dir/A.ZM4:2:2: error: unknown size\n"
            "\xe3\x81\x82<mem_w size=\"3\">\n"
            "  ^\n");
  // Control bytes would move the terminal's cursor: they are shown as spaces.
  EXPECT_EQ(FormatEditorReport("A.ZM4", std::string("<return>\0junk", 13), 8, "warning", "zero"),
            "A.ZM4:1:9: warning: zero\n"
            "<return> junk\n"
            "        ^\n");
  // A place whose line was never worked out is reported by its byte offset: no file is read.
  EXPECT_EQ(FormatEditorReport(SourcePoint{"dir/A.ZM4", 12}, "error", "unknown size"),
            "dir/A.ZM4: error: unknown size (at byte 12)\n");
}

}  // namespace
}  // namespace zab::test
