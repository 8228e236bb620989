// What the editor-readable report is built from: warnings collected during the compile (which
// never change the program), and failures that point at the tag that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SourceLocation.h"
#include "compiler/CompileText.h"
#include "compiler/CompileHarness.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

// One warning as these cases compare it: its text and its 1-based line and column, without the
// offset.
struct Expected {
  std::string text;
  int64_t line;
  int64_t column;
};

// The line and column each warning carries, which must be those of its offset in `source`.
std::vector<Expected> Seen(const std::string& source, const std::vector<Warning>& warnings) {
  std::vector<Expected> seen;
  for (const Warning& w : warnings) {
    // Works the place out afresh from the offset, so a stored line, column or line text that
    // disagrees with the offset fails here.
    const SourceLine at = LocateOffset(source, w.where.offset);
    EXPECT_EQ(w.where.line, at.line);
    EXPECT_EQ(w.where.column, at.column);
    // The line text must be present and equal the whole line holding the offset, without its line
    // end.
    EXPECT_TRUE(w.where.lineText && *w.where.lineText == at.text);
    seen.push_back({w.note.Text(), w.where.line, w.where.column});
  }
  return seen;
}

// Needed for EXPECT_EQ on vectors of Expected.
bool operator==(const Expected& a, const Expected& b) {
  return a.text == b.text && a.line == b.line && a.column == b.column;
}
// gtest prints a mismatch as "line:column: text" instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.line << ":" << e.column << ": " << e.text;
}

TEST(CompileWarnings, EachConditionIsReportedAndTheProgramIsUnchanged) {
  // The bytes 0x90 and then 0x10 as a little-endian 32-bit value, the start every <mem_w ...
  // adr="0x10"> case here shares.
  const Bytes mem10 = Concat({{0x90}, LE32(0x10)});
  const struct {
    const char* label;
    std::string source;
    std::vector<Expected> warnings;
    Bytes image;  // written out from the instruction set, not taken from the compiler
  } cases[] = {
      {"an ordinary program",
       "<mem_w size=\"2\" adr=\"0x10\">0x0001,0x0002</mem_w>\n<wait data=\"5\">"
       "<calc><const data=\"1\"/><add/></calc><return>",
       {},
       Concat(
           {mem10, {0x04, 0x01, 0x00, 0x02, 0x00, 0x88, 0x05, 0xC4}, LE32(1), {0xD0, 0x83, 0x83}})},
      {"a zero byte before the end",
       std::string("<return>\n\0<return>", 18),
       {{"the text ends at a zero byte; the rest, 9 bytes, is ignored", 2, 1}},
       {0x83, 0x83}},
      {"no statement at all",
       "hello\n",
       {{"no statement in this file; only the final return is compiled", 1, 1}},
       {0x83}},
      {"a UTF-16 file",
       std::string("\xff\xfe<\0r\0e\0t\0>\0", 12),
       {{"no statement in this file (it is UTF-16 text; the compiler reads code page 932); only "
         "the final return is compiled",
         1, 1},
        {"the text ends at a zero byte; the rest, 9 bytes, is ignored", 1, 4}},
       {0x83}},
      {"a list of short items read as one value",
       "<mem_w size=\"2\" adr=\"0x10\">0x1,0x2,0x3</mem_w>",
       {{"only the first value of <mem_w> is written; list items are \"0x\" and four hexadecimal "
         "digits",
         1, 28}},
       Concat({mem10, {0x02, 0x01, 0x00, 0x83}})},
      {"a short item hides the next one",
       "<mem_w size=\"2\" adr=\"0x10\">0x0001,0x2,0x0003</mem_w>",
       {{"1 of 3 list items in <mem_w> are not written; items are \"0x\" and four hexadecimal "
         "digits",
         1, 28}},
       Concat({mem10, {0x04, 0x01, 0x00, 0x02, 0x00, 0x83}})},
      {"a jump target that is no number",
       "<jump adr=\"abc\">",
       {{"\"abc\" in <jump> is not a number; it is read as 0", 1, 12}},
       Concat({{0x81}, LE32(0), {0x83}})},
      {"an empty wait",
       "<return>\r\n<wait data=\"\">",
       {{"\"\" in <wait> is not a number; it is read as 0", 2, 13}},
       {0x83, 0x83}},
      {"a number with more after it",
       "<wait data=\"12abc\">",
       {{"\"12abc\" in <wait> is read as 12; the rest is ignored", 1, 13}},
       {0x88, 0x0C, 0x83}},
      {"a count past the 32-bit range",
       "<wait data=\"99999999999\">",
       {{"\"99999999999\" in <wait> does not fit; it is written as 2147483647", 1, 13}},
       Concat({{0x8A}, LE32(0x7FFFFFFF), {0x83}})},
      {"nine hexadecimal digits",
       "<jump adr=\"0x123456789\">",
       {{"\"0x123456789\" in <jump> does not fit; it is written as 0x12345678", 1, 12}},
       Concat({{0x81}, LE32(0x12345678), {0x83}})},
      {"a list item past 16 bits",
       "<mem_w size=\"2\" adr=\"0x10\"> 0x12345, 0x0002</mem_w>",
       {{"\"0x12345\" in <mem_w> does not fit; it is written as 0x2345", 1, 29}},
       Concat({mem10, {0x04, 0x45, 0x23, 0x02, 0x00, 0x83}})},
      {"a comma behind the closing tag is not the value's",
       "<mem_w size=\"2\" adr=\"0\">5</mem_w><medit>a,b</medit>",
       {},
       Concat({{0x90}, LE32(0), {0x02, 0x05, 0x00, 0x83}})},
      {"a value past 16 bits",
       "<mem_w size=\"2\" adr=\"0\">70000</mem_w>",
       {{"\"70000\" in <mem_w> does not fit; it is written as 0x1170", 1, 25}},
       Concat({{0x90}, LE32(0), {0x02, 0x70, 0x11, 0x83}})},
      {"a constant in calc",
       "<calc>\n  <const data=\"x1\"/></calc>",
       {{"\"x1\" in <const> is not a number; it is read as 0", 2, 16}},
       Concat({{0xC4}, LE32(0), {0x83}})},
      {"a tag one letter from a statement",
       "\x82\xa0<retur><return>",
       {{"<retur> is not a statement and is passed over; did you mean <return>?", 1, 2}},
       {0x83, 0x83}},
      {"a statement's name in another form",
       "<mem_w adr=\"0\" size=\"2\">1</mem_w><return>",
       {{"<mem_w> is passed over: the statement must begin \"<mem_w size=\"", 1, 1}},
       {0x83, 0x83}},
      {"closing and unrelated tags are not warned about",
       "</calc><foo><blocks><return>",
       {},
       {0x83, 0x83}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TextCompile out = CompileText(c.source, CompileOptions{});
    // Warnings never fail the compile: every case, even one with several warnings, must report ok.
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.image, c.image);
    EXPECT_EQ(Seen(c.source, out.warnings), c.warnings);
    // Without a name argument, every place carries the bare name MAIN.ZM4.
    for (const Warning& w : out.warnings) EXPECT_EQ(w.where.path, "MAIN.ZM4");
  }
}

TEST(CompileWarnings, CalledFileFoundUnderAnotherCaseNamesTheFileTaken) {
  CompileHarness h;
  WriteFile(h.dir.File("SUB.ZM4"), "<return>");
  ASSERT_TRUE(h.Compile("\n<call filename=\"sub.zm4\">"));
  // The call's operand is 6: the main program is the call (1+4 bytes) and its final return (1
  // byte). The called file's return and its own final return follow from offset 6.
  EXPECT_EQ(h.Image(), Concat({{0x82}, LE32(6), {0x83}, {0x83, 0x83}}));
  // Found as written: nothing to say.
  WriteFile(h.dir.File("MAIN.ZM4"), "<call filename=\"SUB.ZM4\">");
  // The harness's context is reused, so each LoadMainProgram replaces the main program before
  // CompileProgram reads it.
  CompileContext& context = h.context;
  ASSERT_TRUE(LoadMainProgram(context, h.dir.File("MAIN.ZM4")).ok());
  EXPECT_TRUE(CompileProgram(context, h.options).warnings.empty());

  WriteFile(h.dir.File("MAIN.ZM4"), "\n<call filename=\"sub.zm4\">");
  ASSERT_TRUE(LoadMainProgram(context, h.dir.File("MAIN.ZM4")).ok());
  const CompileResult result = CompileProgram(context, h.options);
  if (kFileNamesIgnoreCase) {
    // The system's names ignore case: the name as written opens the file.
    EXPECT_TRUE(result.warnings.empty());
    // The remaining checks hold only where names differ by case.
    return;
  }
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].note.Text(),
            "\"sub.zm4\" was not found as written; \"" + h.dir.File("SUB.ZM4") + "\" was taken");
  EXPECT_EQ(result.warnings[0].where.path, h.dir.File("MAIN.ZM4"));
  // The place is the <call> in the calling file; the leading line feed puts the tag at offset 1.
  EXPECT_EQ(result.warnings[0].where.offset, 1);
}

// A place carries its line and column in its own file, worked out from the text the compile
// holds: the report reads no file again. The main program has CR LF line ends, the called file
// line feeds, a double-byte character and a zero byte as its very last byte.
TEST(CompilePlaces, CarryLineAndColumnInTheirOwnFile) {
  CompileHarness h;
  WriteFile(h.dir.File("SUB.ZM4"),
            std::string("<return>\n\x82\xa0<retun>\n\t<wait data=\"x\">\n\0", 37));
  ASSERT_TRUE(h.Compile("<return>\r\n<retur>\r\n  <call filename=\"SUB.ZM4\"><retrn>"));
  // The places are taken from this result, which was compiled before the files on disk change.
  CompileResult result = CompileProgram(h.context, h.options);
  ASSERT_TRUE(result.ok);
  // The files are changed on disk after the compile: the places still show what was compiled.
  WriteFile(h.dir.File("MAIN.ZM4"), "changed");
  WriteFile(h.dir.File("SUB.ZM4"), "changed");

  const struct {
    std::string file;
    int64_t offset;
    int64_t line;
    int64_t column;
    std::string lineText;
  } expected[] = {
      {"MAIN.ZM4", 10, 2, 1, "<retur>"},
      {"MAIN.ZM4", 46, 3, 28, "  <call filename=\"SUB.ZM4\"><retrn>"},
      {"SUB.ZM4", 11, 2, 2, "\x82\xa0<retun>"},
      {"SUB.ZM4", 32, 3, 14, "\t<wait data=\"x\">"},
      {"SUB.ZM4", 36, 4, 1, std::string("\0", 1)},
  };
  ASSERT_EQ(result.warnings.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const SourcePoint& at = result.warnings[i].where;
    EXPECT_EQ(at.path, h.dir.File(expected[i].file));
    EXPECT_EQ(at.offset, expected[i].offset);
    EXPECT_EQ(at.line, expected[i].line);
    EXPECT_EQ(at.column, expected[i].column);
    // For the last row, the line text is the single zero byte.
    ASSERT_TRUE(at.lineText);
    EXPECT_EQ(*at.lineText, expected[i].lineText);
  }
  // As an editor reads it: the wait's value, after a tab, in the called file.
  EXPECT_EQ(FormatEditorReport(result.warnings[3].where, "warning", "x"),
            h.dir.File("SUB.ZM4") +
                ":3:14: warning: x\n"
                "\t<wait data=\"x\">\n"
                "\t            ^\n");
}

// A program loaded again, the same length but with other lines, lands where the last one stood
// in the SourceBuffer: its places are worked out in its own text, not in the last one's lines.
TEST(CompilePlaces, AProgramLoadedAgainIsLocatedAfresh) {
  CompileHarness h;
  ASSERT_TRUE(h.Compile("<retur>\n\n\n<return>"));
  // The same 18 bytes as the first program. In the first program's lines, offset 11 would be 4:2,
  // so a stale line table shows up as a wrong column.
  WriteFile(h.dir.File("MAIN.ZM4"), "\n\n<return>\n<retur>");
  ASSERT_TRUE(LoadMainProgram(h.context, h.dir.File("MAIN.ZM4")).ok());
  const CompileResult result = CompileProgram(h.context, h.options);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].where.offset, 11);
  EXPECT_EQ(result.warnings[0].where.line, 4);
  EXPECT_EQ(result.warnings[0].where.column, 1);
}

TEST(CompileWarnings, OnlyTheFirstHundredAreKept) {
  std::string source;
  // Each "<retur>" gives one warning, 130 in all, of which only 100 are kept.
  for (int i = 0; i < 130; ++i) source += "<retur>";
  const TextCompile out = CompileText(source, CompileOptions{});
  EXPECT_EQ(out.warnings.size(), 100u);
}

// The place an editor is sent to for a failure: the tag that failed, its English text naming it.
TEST(CompileFailurePlaces, PointAtTheFailingTag) {
  // An empty directory, so no called file can be found.
  TempDir empty;
  const struct {
    const char* label;
    std::string source;
    std::vector<int> numbers;
    int64_t offset;
    std::string english;
  } cases[] = {
      {"a jump whose target has no statement (113 has no tag of its own)",
       "<return>\n<jump adr=\"30\">" + std::string(20, ' '),
       {113, 110},
       9,
       "target 0x1e of this jump lies past the last statement of the file"},
      {"a size inside calc",
       "<calc>\n<mem_r size=\"3\" adr=\"1\"/></calc>",
       {110},
       7,
       "unknown size \"3\" in <mem_r>; sizes are 1, 2, 4, 8"},
      {"a stranger inside calc",
       "<calc><const data=\"1\"/> <foo/></calc>",
       {110},
       24,
       "<foo> does not belong in <calc>; expected an operator, <mem_r>, <mem_w>, <const> or "
       "<jump>"},
      {"a called file that is not there",
       "<return>\n<call filename=\"NONE.ZM4\">",
       {103},
       9,
       "cannot open \"" + empty.path() + "/NONE.ZM4\""},
      {"a file name too long",
       "<play filename=\"" + std::string(127, 'N') + "\">",
       {132, 110},
       0,
       "file name in <play> is 127 bytes long; at most 126 are allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TextCompile out = CompileText(c.source, CompileOptions{}, "MAIN.ZM4", empty.path());
    // Each case must fail, and the first diagnostic must carry a place.
    ASSERT_FALSE(out.ok);
    std::vector<int> numbers;
    for (const Diagnostic& d : out.diagnostics) numbers.push_back(d.Number());
    EXPECT_EQ(numbers, c.numbers);
    const Diagnostic& first = out.diagnostics.front();
    ASSERT_TRUE(first.where.has_value());
    EXPECT_EQ(first.where->path, "MAIN.ZM4");
    EXPECT_EQ(first.where->offset, c.offset);
    EXPECT_EQ(first.EnglishLine(), c.english);
  }
}

}  // namespace
}  // namespace zab::test
