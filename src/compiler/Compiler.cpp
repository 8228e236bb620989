#include "compiler/Compiler.h"

#include <algorithm>
#include <cstdio>

#include "base/MessageCatalogue.h"
#include "compiler/CompileFailure.h"
#include "compiler/DisplayPath.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/SourceLoader.h"
#include "compiler/SourceText.h"
#include "compiler/WalkImage.h"

namespace zab {
namespace {

constexpr int32_t kLongestWait8 = 255;
// The waits the driver adds are the opcode and a one-byte count.
static_assert(InfoOf(OP_WAIT8).operand == OperandKind::Count8 && InstructionLength(OP_WAIT8) == 2);
// Paths of called files are refused beyond what the system can open.
constexpr size_t kMaxCalledPath = 4095;

// The robot is given time to take in each called file: one unit per callRatio bytes of source.
uint8_t CallWaitCount(const CompileOptions& options, int32_t fileSize) {
  const int32_t ratio = options.callRatio > 0 ? options.callRatio : kDefaultCallRatio;
  const int32_t count = fileSize / ratio + 1;
  return static_cast<uint8_t>(count > kLongestWait8 ? kLongestWait8 : count);
}

// A called file that was found only under another letter case or encoding compiles, but the
// person should know which file was taken: on another system the name may find another one.
void WarnOtherName(CompileContext& context, const SourcePoint& calledFrom,
                   const std::string& name) {
  const std::string& opened = context.source.currentOpened;
  // The name as written against as many trailing parts of the opened path (the folder may be
  // another one, chosen at question 117).
  std::string written = name;
  std::replace(written.begin(), written.end(), '\\', '/');
  size_t from = opened.size();
  for (size_t parts = std::count(written.begin(), written.end(), '/') + 1; parts > 0 && from > 0;
       --parts) {
    const size_t slash = opened.rfind('/', from - 1);
    from = slash == std::string::npos ? 0 : (parts > 1 ? slash : slash + 1);
  }
  if (opened.compare(from, std::string::npos, written) == 0) return;
  // The warning belongs to the calling file, not to the called one now being compiled.
  Warn(context, calledFrom, EditorText::WarningCalledFileOtherName,
       {DisplayPath(context, name), DisplayPath(context, opened)});
}

}  // namespace

std::string FormatErrorPosition(int32_t offset, int32_t line) {
  char text[32];
  std::snprintf(text, sizeof text, "%#010lx",
                static_cast<unsigned long>(static_cast<uint32_t>(offset)));
  return MessageText(MessageId::SourcePosition, {text, std::to_string(line)});
}

CompileResult CompileProgram(CompileContext& context, const CompileOptions& options) {
  context.EnsureImageBuffer();
  context.compile.diagnostics.clear();
  context.compile.warnings.clear();
  context.compile.warningsDropped = 0;
  if (!context.source.bytes) return {};  // nothing loaded: Convert is not offered then
  context.source.length = context.source.mainLength;
  context.compile.cursor = 0;
  context.compile.fileStart = 0;
  context.source.currentPath = context.source.mainPath;
  context.source.currentOpened = context.source.mainPath;
  context.compile.options = options;

  CompileResult result;
  result.ok = CompileProgram(context);
  result.warnings = std::move(context.compile.warnings);
  result.warningsDropped = context.compile.warningsDropped;
  context.compile.warnings.clear();
  if (result.ok) {
    context.image.unsaved = true;
    result.diagnostics.emplace_back(MessageId::CompileSucceeded, Icon::Warning);
  } else {
    result.diagnostics = std::move(context.compile.diagnostics);
    // The window shows beneath each box what the command line's error line says: the exact
    // reason in Japanese, and the place as an editor counts it.
    for (Diagnostic& d : result.diagnostics) {
      if (d.reason.empty()) d.reason = CompileReason(d);
    }
  }
  context.compile.diagnostics.clear();
  return result;
}

bool CompileProgram(CompileContext& context) {
  context.EnsureImageBuffer();
  context.compile.callTable.reset();
  context.compile.callSites.clear();
  context.compile.lines = SourceLines();
  context.source.calledPaths.clear();
  context.compile.cursor = 0;
  context.compile.fileStart = 0;
  context.image.length = 0;

  const CompileOptions& o = context.compile.options;
  if (o.startWaitCheck) {
    const uint8_t count =
        o.startWaitTime > kLongestWait8 ? kLongestWait8 : static_cast<uint8_t>(o.startWaitTime);
    if (!EmitBytes(context, {OP_WAIT8, count})) return false;
  }
  if (o.callWait && !EmitBytes(context, {OP_WAIT8, CallWaitCount(o, context.source.mainLength)})) {
    return false;
  }
  if (!CompileSourceFile(context)) return false;

  // Files compiled here may call further files: the table's size is read afresh at every pass.
  for (int32_t i = 0; i < context.compile.CallCount(); ++i) {
    (*context.compile.callTable)[i].imageOffset = context.image.length;
    const std::string name = (*context.compile.callTable)[i].name;
    const SourcePoint calledFrom = static_cast<size_t>(i) < context.compile.callSites.size()
                                       ? context.compile.callSites[static_cast<size_t>(i)]
                                       : SourcePoint{};
    const std::string path = context.run.programDirectory + "/" + name;
    if (path.size() > kMaxCalledPath) {
      context.compile.diagnostics.push_back(
          {MessageId::CalledPathTooLong, Icon::Error, {DisplayPath(context, path)}, calledFrom});
      return false;
    }
    Status loaded = LoadSourceFile(context, &name, path);
    if (!loaded.ok()) {
      // A called file that cannot be had is the fault of the <call> that named it.
      Diagnostic failure = loaded.failure();
      if (!failure.where) failure.where = calledFrom;
      context.compile.diagnostics.push_back(std::move(failure));
      return false;
    }
    WarnOtherName(context, calledFrom, name);
    if (o.callWait &&
        !EmitBytes(context, {OP_WAIT8, CallWaitCount(o, context.compile.lastFileSize)})) {
      return false;
    }
    if (!CompileSourceFile(context)) return false;
  }

  if (context.compile.callTable) LinkCalls(context.image, *context.compile.callTable);
  return true;
}

}  // namespace zab
