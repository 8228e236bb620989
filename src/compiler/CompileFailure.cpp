/*
 * Records compile failures and warnings in the CompileScratch and turns absolute SourceBuffer
 * offsets into places in the current file and readable text. Fail, FailAt and Reject always return
 * false, so leaf code can return them directly; Reject keeps only the first note. Warnings past
 * kMaxWarnings are counted, not stored. PointAt caches the current file's lines and rebuilds them
 * when its view changes.
 */
#include "compiler/CompileFailure.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/CodePage.h"

namespace zab {

SourcePoint PointAt(CompileContext& context, int32_t at) {
  CompileScratch& c = context.compile;
  // Without a file start the whole buffer counts as the file; min keeps start within the filled
  // text, so the view below never gets a negative length.
  const int32_t start =
      c.fileStart == kNoPosition ? 0 : std::min(c.fileStart, context.source.length);
  // The current file's text runs from its start to the fill level: every file is compiled right
  // after it is loaded. Its lines are found once, with its first place.
  const std::string_view file =
      context.source.bytes
          ? std::string_view(reinterpret_cast<const char*>(context.source.bytes.get()) + start,
                             static_cast<size_t>(context.source.length - start))
          : std::string_view();
  // The lines are rebuilt only when the view's start or length differs, as after another file is
  // loaded behind this one.
  if (c.lines.text().data() != file.data() || c.lines.text().size() != file.size()) {
    c.lines = SourceLines(file);
  }
  // An offset before the file start maps to the file's first byte; e.g. fileStart 1000 and at 1042
  // give offset 42.
  return c.lines.Point(context.source.currentOpened, at >= start ? int64_t{at} - start : 0);
}

bool Fail(CompileContext& context, MessageId id, Icon icon, std::vector<std::string> args) {
  Diagnostic d{id, icon, std::move(args), std::nullopt};
  const CompileScratch& c = context.compile;
  // The statement's tag is preferred over the cursor, each only when it lies inside the current
  // file; otherwise the diagnostic has no place.
  if (c.fileStart != kNoPosition && c.statementStart >= c.fileStart) {
    d.where = PointAt(context, c.statementStart);
  } else if (c.fileStart != kNoPosition && c.cursor >= c.fileStart) {
    d.where = PointAt(context, c.cursor);
  }
  context.compile.diagnostics.push_back(std::move(d));
  return false;
}

bool FailAt(CompileContext& context, MessageId id, Icon icon, int32_t at, EditorNote note) {
  context.compile.diagnostics.push_back({id, icon, {}, PointAt(context, at), {}, std::move(note)});
  return false;
}

bool Reject(CompileContext& context, EditorText text, std::vector<std::string> args, int32_t at) {
  CompileScratch& c = context.compile;
  // A later Reject leaves the first note and place as they were; CompileSourceFile clears the note
  // for each file.
  if (!c.failureNote) {
    c.failureNote = EditorNote{text, std::move(args)};
    c.failureAt = at == kNoPosition ? c.statementStart : at;
  }
  return false;
}

bool WarningRoom(CompileContext& context) {
  if (static_cast<int32_t>(context.compile.warnings.size()) < kMaxWarnings) return true;
  ++context.compile.warningsDropped;
  return false;
}

void Warn(CompileContext& context, SourcePoint where, EditorText text,
          std::vector<std::string> args) {
  if (!WarningRoom(context)) return;
  context.compile.warnings.push_back({EditorNote{text, std::move(args)}, std::move(where)});
}

void Warn(CompileContext& context, int32_t at, EditorText text, std::vector<std::string> args) {
  // A warning past those kept is only counted: its place is not worked out.
  if (!WarningRoom(context)) return;
  context.compile.warnings.push_back({EditorNote{text, std::move(args)}, PointAt(context, at)});
}

std::string TagNameAt(const CompileContext& context, int32_t at) {
  return Cp932ToUtf8(RawTagNameAt(context, at));
}

std::string RawTagNameAt(const CompileContext& context, int32_t at) {
  constexpr int kLongest = 32;
  std::string name;
  // Reading starts after the '<' and stops after 32 bytes; SourceAt gives zero past the fill
  // level, which ends the loop.
  for (int64_t p = int64_t{at} + 1; p < int64_t{at} + 1 + kLongest; ++p) {
    const uint8_t b = context.SourceAt(p);
    if (b == 0 || b == '>' || b == '<' || b == '"' || b == '=' || b <= ' ') break;
    if (b == '/' && !name.empty()) break;  // "<add/>" is "add"; "</calc>" is "/calc"
    name += static_cast<char>(b);
  }
  return name;
}

std::string ValueAt(const CompileContext& context, int64_t at) {
  constexpr int kLongest = 16;
  std::string value;
  // Stops at a quote, a tag bracket, a line end or after 16 bytes, then converts the raw bytes
  // with Cp932ToUtf8.
  for (int64_t p = at; p < at + kLongest; ++p) {
    const uint8_t b = context.SourceAt(p);
    if (b == 0 || b == '"' || b == '>' || b == '<' || b == '\n' || b == '\r') break;
    value += static_cast<char>(b);
  }
  return Cp932ToUtf8(value);
}

std::string HexText(uint32_t value) {
  char text[16];
  // Sixteen bytes hold "0x", at most eight hex digits and the terminator.
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace zab
