#include "compiler/Compiler.h"

#include <cstdio>

#include "base/MessageCatalogue.h"
#include "compiler/DisplayPath.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/SourceLoader.h"
#include "compiler/SourceText.h"
#include "compiler/WalkImage.h"

namespace zab {
namespace {

constexpr int32_t kLongestWait8 = 255;
// Paths of called files are refused beyond what the system can open.
constexpr size_t kMaxCalledPath = 4095;

// The robot is given time to take in each called file: one unit per callRatio bytes of source.
uint8_t CallWaitCount(const CompileOptions& options, int32_t fileSize) {
  const int32_t ratio = options.callRatio > 0 ? options.callRatio : kDefaultCallRatio;
  const int32_t count = fileSize / ratio + 1;
  return static_cast<uint8_t>(count > kLongestWait8 ? kLongestWait8 : count);
}

}  // namespace

std::string FormatErrorPosition(int32_t offset, int32_t line) {
  char text[32];
  std::snprintf(text, sizeof text, "%#010lx", static_cast<unsigned long>(static_cast<uint32_t>(offset)));
  return MessageText(MessageId::SourcePosition, {text, std::to_string(line)});
}

CompileResult CompileProgram(CompileContext& context, const CompileOptions& options) {
  context.EnsureImageBuffer();
  context.compile.diagnostics.clear();
  if (!context.source.bytes) return {};  // nothing loaded: Convert is not offered then
  context.source.length = context.source.mainLength;
  context.compile.cursor = 0;
  context.compile.fileStart = 0;
  context.source.currentPath = context.source.mainPath;
  context.compile.options = options;

  CompileResult result;
  result.ok = CompileProgram(context);
  if (result.ok) {
    context.image.unsaved = true;
    result.diagnostics.push_back({MessageId::CompileSucceeded, Icon::Warning, {}, std::nullopt});
  } else {
    result.diagnostics = std::move(context.compile.diagnostics);
  }
  context.compile.diagnostics.clear();
  return result;
}

bool CompileProgram(CompileContext& context) {
  context.EnsureImageBuffer();
  if (!context.compile.addressTable) context.AllocateAddressTable();
  context.compile.callTable.reset();
  context.source.calledPaths.clear();
  context.compile.cursor = 0;
  context.compile.fileStart = 0;
  context.image.length = 0;

  const CompileOptions& o = context.compile.options;
  if (o.startWaitCheck) {
    const uint8_t count = o.startWaitTime > kLongestWait8 ? kLongestWait8
                                                          : static_cast<uint8_t>(o.startWaitTime);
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
    const std::string path = context.run.programDirectory + "/" + name;
    if (path.size() > kMaxCalledPath) {
      context.compile.diagnostics.push_back(
          {MessageId::CalledPathTooLong, Icon::Error, {DisplayPath(context, path)}, std::nullopt});
      return false;
    }
    Status loaded = LoadSourceFile(context, &name, path);
    if (!loaded.ok()) {
      context.compile.diagnostics.push_back(loaded.failure());
      return false;
    }
    if (o.callWait && !EmitBytes(context, {OP_WAIT8, CallWaitCount(o, context.compile.lastFileSize)})) {
      return false;
    }
    if (!CompileSourceFile(context)) return false;
  }

  if (context.compile.callTable) LinkCalls(context.image, *context.compile.callTable);
  return true;
}

}  // namespace zab
