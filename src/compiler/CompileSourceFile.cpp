#include <array>
#include <string_view>

#include "compiler/AddressTable.h"
#include "compiler/DisplayPath.h"
#include "compiler/Compiler.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/LanguageTags.h"
#include "compiler/SourceText.h"

namespace zab {
namespace {

enum class TagAction {
  MeditBlock, MemoryReadOutsideCalc, MemWrite, Jump, Calc, Read, Write, Play, Call, WaitOnMemory,
  WaitCount, Return
};

// The statement tags in the order they are tried; the first prefix that matches, letters compared
// without case, decides. "<calc>" comes before "<call" on purpose.
struct TagRow {
  NoCaseMarker tag;
  TagAction action;
};
constexpr std::array<TagRow, 12> kStatementTags = {{
    {NoCaseMarker("<medit>"), TagAction::MeditBlock},
    {NoCaseMarker("<mem_r size="), TagAction::MemoryReadOutsideCalc},
    {NoCaseMarker("<mem_w size="), TagAction::MemWrite},
    {NoCaseMarker("<jump"), TagAction::Jump},
    {NoCaseMarker("<calc>"), TagAction::Calc},
    {NoCaseMarker("<fread"), TagAction::Read},
    {NoCaseMarker("<fwrite"), TagAction::Write},
    {NoCaseMarker("<play"), TagAction::Play},
    {NoCaseMarker("<call"), TagAction::Call},
    {NoCaseMarker("<wait size="), TagAction::WaitOnMemory},
    {NoCaseMarker("<wait data="), TagAction::WaitCount},
    {NoCaseMarker("<return"), TagAction::Return},
}};

const TagRow* MatchStatementTag(const CompileContext& context, int32_t at) {
  const int row = MatchTag(context, at, kStatementTags,
                           [](const TagRow& r) -> const NoCaseMarker& { return r.tag; });
  return row < 0 ? nullptr : &kStatementTags[static_cast<size_t>(row)];
}

// A "<medit>" block is the editor's own data: it is passed over whole, and only its position
// counts, as a place that jumps can reach.
bool SkipMeditBlock(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  const int32_t closing = FindText(context, context.compile.cursor, "</medit>");
  if (closing == kNotFound) return false;
  context.compile.cursor = closing + 8;
  return true;
}

bool RunStatement(CompileContext& context, TagAction action) {
  switch (action) {
    case TagAction::MeditBlock: return SkipMeditBlock(context);
    case TagAction::MemoryReadOutsideCalc: return false;  // a load only means something in <calc>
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
  if (!context.compile.addressTable) context.AllocateAddressTable();
  context.compile.addressCount = 0;

  for (int32_t tag = FindByte(context, context.compile.cursor, '<'); tag != kNotFound;
       tag = FindByte(context, context.compile.cursor, '<')) {
    context.compile.cursor = tag;
    const TagRow* row = MatchStatementTag(context, tag);
    if (!row) {
      // A tag of no statement (closing tags included) is passed over up to its ">".
      const int32_t tagEnd = FindByte(context, tag, '>');
      if (tagEnd == kNotFound) break;
      context.compile.cursor = tagEnd;
      continue;
    }
    if (!RunStatement(context, row->action)) return false;
  }

  if (!EndFile(context)) return false;
  return ResolvePendingEntries(context);
}

}  // namespace

std::vector<std::string_view> StatementTagTexts() {
  std::vector<std::string_view> texts;
  for (const TagRow& row : kStatementTags) texts.push_back(row.tag.text());
  return texts;
}

bool CompileSourceFile(CompileContext& context) {
  if (CompileStatements(context)) return true;
  // The position as the person counts it: the offset into the file and its line, counted from 2
  // as the robot's editor has always shown it.
  const int32_t offset = context.compile.cursor - context.compile.fileStart;
  const int32_t line =
      2 + CountLineFeeds(context, context.compile.fileStart, context.compile.cursor);
  context.compile.diagnostics.push_back(
      {MessageId::CompileFailed, Icon::Error,
       {DisplayPath(context, context.source.currentPath), FormatErrorPosition(offset, line)},
       SourcePoint{context.source.currentPath, offset}});
  return false;
}

}  // namespace zab
