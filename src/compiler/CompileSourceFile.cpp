#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "compiler/AddressTable.h"
#include "compiler/CompileFailure.h"
#include "compiler/DisplayPath.h"
#include "compiler/Compiler.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/LanguageTags.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"

namespace zab {
namespace {

enum class TagAction {
  MeditBlock,
  MemoryReadOutsideCalc,
  MemWrite,
  Jump,
  Calc,
  Read,
  Write,
  Play,
  Call,
  WaitOnMemory,
  WaitCount,
  Return
};

// The statement tags in the order they are tried; the first prefix that matches, letters compared
// without case, decides. "<calc>" comes before "<call" on purpose.
struct TagRow {
  NoCaseMarker tag;
  TagAction action;
};
constexpr std::array<TagRow, 12> kStatementTags = {{
    {kMeditTag, TagAction::MeditBlock},
    {kMemReadTag, TagAction::MemoryReadOutsideCalc},
    {kMemWriteTag, TagAction::MemWrite},
    {kJumpTag, TagAction::Jump},
    {kCalcTag, TagAction::Calc},
    {kReadTag, TagAction::Read},
    {kWriteTag, TagAction::Write},
    {kPlayTag, TagAction::Play},
    {kCallTag, TagAction::Call},
    {kWaitOnMemoryTag, TagAction::WaitOnMemory},
    {kWaitCountTag, TagAction::WaitCount},
    {kReturnTag, TagAction::Return},
}};

// True when `a` becomes `b` by one letter changed, added or removed (letters compared without
// case); equal names are not one letter apart.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t i = 0;
  while (i < a.size() && AsciiLower(a[i]) == AsciiLower(b[i])) ++i;
  if (i == b.size()) return false;  // the same name
  // Past the first difference the rest must agree: a changed letter is passed over in both, an
  // added one in the longer name only.
  return EqualsNoCase(a.substr(a.size() == b.size() ? i + 1 : i), b.substr(i + 1));
}

// A statement's name as its row writes it: "mem_w" of "<mem_w size=".
std::string_view StatementName(const TagRow& row) {
  const std::string_view text = row.tag.text().substr(1);
  return text.substr(0, text.find_first_of(" =>"));
}

// How the statement `name` must begin: its rows' markers ("<wait size=" or "<wait data=").
std::string StatementForms(std::string_view name) {
  std::string forms;
  for (const TagRow& row : kStatementTags) {
    if (StatementName(row) != name) continue;
    if (!forms.empty()) forms += "\" or \"";
    forms += row.tag.text();
  }
  return forms;
}

// A tag that is passed over although it surely meant a statement: one letter away from a
// statement's name, or its very name without the form that statement must begin with.
void CheckPassedTag(CompileContext& context, int32_t tag) {
  // Statement names are ASCII: the raw bytes are compared, and converted only for a warning.
  const std::string name = RawTagNameAt(context, tag);
  if (name.empty() || name[0] == '/') return;
  for (const TagRow& row : kStatementTags) {
    if (EqualsNoCase(name, StatementName(row))) {
      Warn(context, tag, EditorText::WarningTagMisformed,
           {TagNameAt(context, tag), StatementForms(StatementName(row))});
      return;
    }
  }
  for (const TagRow& row : kStatementTags) {
    if (OneEditApart(name, StatementName(row))) {
      Warn(context, tag, EditorText::WarningTagMisspelt,
           {TagNameAt(context, tag), std::string(StatementName(row))});
      return;
    }
  }
}

// The text of a file ends at its first zero byte: what follows is never compiled. Every search of
// the compile stops at a zero, so one lies nowhere before the place the last search began (the
// cursor, or the tag of a statement that stopped early): only the rest of the file is looked at.
void CheckZeroByte(CompileContext& context, int32_t fileEnd) {
  const CompileScratch& c = context.compile;
  const int32_t from =
      c.statementStart >= c.fileStart ? std::min(c.cursor, c.statementStart) : c.cursor;
  const int32_t start = std::max(c.fileStart, from);
  if (start < 0 || fileEnd <= start || !context.source.bytes) return;
  const uint8_t* text = context.source.bytes.get();
  const void* zero = std::memchr(text + start, 0, static_cast<size_t>(fileEnd - start));
  if (!zero) return;
  const int32_t at = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - text);
  Warn(context, at, EditorText::WarningTextEndsAtZero, {std::to_string(fileEnd - at)});
}

// A file without a single statement compiles to a lone return: most likely it is not a ZM4 text.
void CheckNoStatement(CompileContext& context, int32_t fileEnd) {
  const int32_t start = context.compile.fileStart;
  const uint8_t b0 = context.SourceAt(start);
  const uint8_t b1 = context.SourceAt(int64_t{start} + 1);
  std::string hint;
  if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
    hint = " (it is UTF-16 text; the compiler reads code page 932)";
  } else if (fileEnd > start && context.source.bytes &&
             std::memchr(context.source.bytes.get() + start, 0,
                         static_cast<size_t>(std::min(fileEnd - start, 512))) != nullptr) {
    hint = " (it holds zero bytes: is it a binary file?)";
  }
  Warn(context, start, EditorText::WarningNoStatement, {hint});
}

const TagRow* MatchStatementTag(const CompileContext& context, int32_t at) {
  const int row = MatchTag(context, at, kStatementTags,
                           [](const TagRow& r) -> const NoCaseMarker& { return r.tag; });
  return row < 0 ? nullptr : &kStatementTags[static_cast<size_t>(row)];
}

// A "<medit>" block is the editor's own data: it is passed over whole, and only its position
// counts, as a place that jumps can reach.
bool SkipMeditBlock(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  const int32_t closing = FindText(context, context.compile.cursor, kMeditEnd);
  if (closing == kNotFound) return Reject(context, EditorText::ErrorBlockNotClosed, {"medit"});
  context.compile.cursor = closing + LengthOf(kMeditEnd);
  return true;
}

bool RunStatement(CompileContext& context, TagAction action) {
  switch (action) {
    case TagAction::MeditBlock: return SkipMeditBlock(context);
    case TagAction::MemoryReadOutsideCalc:  // a load only means something in <calc>
      return Reject(context, EditorText::ErrorReadOutsideCalc);
    case TagAction::MemWrite: return EncodeMemWrite(context);
    case TagAction::Jump: return EncodeJump(context);
    case TagAction::Calc: return EncodeCalc(context);
    case TagAction::Read: return EncodeFileCommand(context, FileCommandKind::Read);
    case TagAction::Write: return EncodeFileCommand(context, FileCommandKind::Write);
    case TagAction::Play: return EncodeFileCommand(context, FileCommandKind::Play);
    case TagAction::Call: return EncodeCall(context);
    case TagAction::WaitOnMemory: return EncodeWait(context, WaitKind::OnMemory);
    case TagAction::WaitCount: return EncodeWait(context, WaitKind::Count);
    case TagAction::Return: return EncodeReturn(context);
  }
  return false;
}

// Every file's code ends with OP_RETURN. Eight bytes are cleared so that a reader that looks a
// little past the end of the last file finds zeros; only the OP_RETURN belongs to the image.
bool EndFile(CompileContext& context) {
  constexpr int kEndFill = 8;
  if (!EnsureImageRoom(context, kEndFill)) return false;
  uint8_t* end = context.image.bytes.get() + context.image.length;
  std::fill(end, end + kEndFill, uint8_t{0});
  end[0] = OP_RETURN;
  context.image.length += 1;
  return true;
}

bool CompileStatements(CompileContext& context) {
  context.EnsureImageBuffer();
  context.compile.addressCount = 0;
  context.compile.statementStart = kNoPosition;
  int32_t statements = 0;

  for (int32_t tag = FindByte(context, context.compile.cursor, '<'); tag != kNotFound;
       tag = FindByte(context, context.compile.cursor, '<')) {
    context.compile.cursor = tag;
    const TagRow* row = MatchStatementTag(context, tag);
    if (!row) {
      // A tag of no statement (closing tags included) is passed over up to its ">".
      CheckPassedTag(context, tag);
      const int32_t tagEnd = FindByte(context, tag, '>');
      if (tagEnd == kNotFound) break;
      context.compile.cursor = tagEnd;
      continue;
    }
    context.compile.statementStart = tag;
    ++statements;
    if (!RunStatement(context, row->action)) return false;
  }
  if (statements == 0) CheckNoStatement(context, context.source.length);

  if (!EndFile(context)) return false;
  return ResolvePendingEntries(context);
}

}  // namespace

std::vector<std::string> CalledFileNames(const CompileContext& context, int32_t from) {
  std::vector<std::string> names;
  int32_t cursor = from;
  for (int32_t tag = FindByte(context, cursor, '<'); tag != kNotFound;
       tag = FindByte(context, cursor, '<')) {
    const TagRow* row = MatchStatementTag(context, tag);
    // The blocks whose insides are no statements of their own are stepped over whole, as the
    // compile steps over them.
    std::string_view closing;
    if (row && row->action == TagAction::MeditBlock) closing = kMeditEnd;
    if (row && row->action == TagAction::MemWrite) closing = kMemWriteEnd;
    if (row && row->action == TagAction::Calc) closing = kCalcEnd;
    const int32_t tagEnd = FindByte(context, tag, '>');
    if (tagEnd == kNotFound) break;
    if (!closing.empty()) {
      const int32_t end = FindText(context, tag, closing);
      if (end == kNotFound) break;
      cursor = end + LengthOf(closing);
      continue;
    }
    cursor = tagEnd + 1;
    if (!row || row->action != TagAction::Call) continue;
    const int32_t attribute =
        FindText(context, int64_t{tag} + LengthOf(kCallTag), kFileNameAttribute, tagEnd);
    if (attribute == kNotFound) continue;
    const int32_t nameStart = attribute + LengthOf(kFileNameAttribute);
    const int32_t nameEnd = FindByte(context, nameStart, '"');
    if (nameEnd == kNotFound || nameEnd > tagEnd) continue;
    const std::string name(reinterpret_cast<const char*>(context.source.bytes.get()) + nameStart,
                           static_cast<size_t>(nameEnd - nameStart));
    // One entry per name, letters compared without case, as the CallTable keeps them.
    if (std::none_of(names.begin(), names.end(),
                     [&name](const std::string& n) { return EqualsNoCase(n, name); })) {
      names.push_back(name);
    }
  }
  return names;
}

std::vector<std::string_view> StatementTagTexts() {
  std::vector<std::string_view> texts;
  for (const TagRow& row : kStatementTags) texts.push_back(row.tag.text());
  return texts;
}

bool CompileSourceFile(CompileContext& context) {
  // The file's text runs to the fill level: every file is compiled right after it is loaded.
  const int32_t fileEnd = context.source.length;
  context.compile.failureNote.reset();
  // A new file: its lines are found afresh, even where an earlier text stood at the same place.
  context.compile.lines = SourceLines();
  const bool compiled = CompileStatements(context);
  CheckZeroByte(context, fileEnd);
  if (compiled) return true;
  // The position as the person counts it: the offset into the file and its line, counted from 2
  // as the robot's editor has always shown it.
  const int32_t offset = context.compile.cursor - context.compile.fileStart;
  const int32_t line =
      2 + CountLineFeeds(context, context.compile.fileStart, context.compile.cursor);
  // An editor is shown the tag that failed (or the place the encoder named), not where the
  // reading stopped.
  const CompileScratch& c = context.compile;
  int32_t at = c.failureNote ? c.failureAt : c.statementStart;
  if (at < c.fileStart) at = c.cursor;
  context.compile.diagnostics.push_back(
      {MessageId::CompileFailed,
       Icon::Error,
       {DisplayPath(context, context.source.currentPath), FormatErrorPosition(offset, line)},
       PointAt(context, at),
       {},
       c.failureNote});
  return false;
}

}  // namespace zab
