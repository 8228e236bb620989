#include "compiler/Compiler.h"

#include <cstdio>

#include "base/MessageCatalogue.h"
#include "app/WindowControls.h"
#include "compiler/DisplayText.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/SourceLoader.h"
#include "compiler/SourceText.h"
#include "compiler/WalkImage.h"

namespace zab {
namespace {

constexpr int32_t kDefaultCallRetio = 900;
constexpr int32_t kLongestWait8 = 255;
// Paths of called files are refused beyond what the system can open.
constexpr size_t kMaxCalledPath = 4095;

// An edit field as a signed decimal integer; anything that is not a whole number reads as 0.
int32_t FieldNumber(const WindowControls& window, int id) {
  const std::string text = window.FieldText(id);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return 0;
  int64_t value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{1} << 31) return 0;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

// The robot is given time to take in each called file: one unit per callRetio bytes of source.
uint8_t CallWaitCount(const CompileContext& context, int32_t fileSize) {
  const int32_t retio = context.callRetio > 0 ? context.callRetio : kDefaultCallRetio;
  const int32_t count = fileSize / retio + 1;
  return static_cast<uint8_t>(count > kLongestWait8 ? kLongestWait8 : count);
}

}  // namespace

void ReadCompileOptions(CompileContext& context) {
  if (!context.ownerWindow) return;
  const WindowControls& window = *context.ownerWindow;
  CompileOptions& o = context.options;
  o.ledConvert = window.IsChecked(kCheckLedConvert);
  o.torqueConvert = window.IsChecked(kCheckTorqueConvert);
  o.faceConvert = window.IsChecked(kCheckFaceConvert);
  o.servoTorque = FieldNumber(window, kFieldServoTorque);
  o.callWait = window.IsChecked(kCheckCallWait);
  o.startWaitCheck = window.IsChecked(kCheckStartWait);
  o.startWaitTime = FieldNumber(window, kFieldStartWaitTime);
}

std::string FormatErrorPosition(int32_t offset, int32_t line) {
  char text[64];
  std::snprintf(text, sizeof text, "%#010lx(%d行)",
                static_cast<unsigned long>(static_cast<uint32_t>(offset)), line);
  return text;
}

bool ConvertStep(CompileContext& context) {
  context.EnsureImageBuffer();
  if (!context.sourceBuffer) return false;  // nothing loaded: Convert is not offered then
  context.sourceLength = context.mainLength;
  context.cursor = 0;
  context.fileStart = 0;
  context.currentSourcePath = context.mainProgramPath;
  ReadCompileOptions(context);

  if (CompileProgram(context)) {
    if (context.ui) ShowMessage(*context.ui, 109, Buttons::Ok, Icon::Warning);
    context.imageUnsaved = true;
    return true;
  }
  // With fileStart none a file failed to load and has said so itself.
  if (context.fileStart != kNoPosition && context.ui) {
    const int32_t line = 2 + CountLineFeeds(context, context.fileStart, context.cursor);
    ShowMessage(*context.ui, 110, Buttons::Ok, Icon::Error,
                {DisplayPath(context, context.currentSourcePath),
                 FormatErrorPosition(context.cursor - context.fileStart, line)});
  }
  return false;
}

bool CompileProgram(CompileContext& context) {
  context.EnsureImageBuffer();
  if (!context.addressTable) context.AllocateAddressTable();
  context.callTable.reset();
  context.callCount = 0;
  context.cursor = 0;
  context.fileStart = 0;
  context.imageLength = 0;

  const CompileOptions& o = context.options;
  if (o.startWaitCheck) {
    const uint8_t count = o.startWaitTime > kLongestWait8 ? kLongestWait8
                                                          : static_cast<uint8_t>(o.startWaitTime);
    if (!EmitBytes(context, {OP_WAIT8, count})) return false;
  }
  if (o.callWait && !EmitBytes(context, {OP_WAIT8, CallWaitCount(context, context.mainLength)})) {
    return false;
  }
  if (!CompileSourceFile(context)) return false;

  // Files compiled here may call further files: callCount is read afresh at every pass.
  for (int32_t i = 0; i < context.callCount; ++i) {
    (*context.callTable)[i].imageOffset = context.imageLength;
    const std::string name = (*context.callTable)[i].name;
    const std::string path = context.programDirectory + "/" + name;
    if (path.size() > kMaxCalledPath) {
      if (context.ui) {
        ShowMessage(*context.ui, 133, Buttons::Ok, Icon::Error, {DisplayPath(context, path)});
      }
      context.fileStart = kNoPosition;
      return false;
    }
    if (!LoadSourceFile(context, &name, path)) return false;
    if (o.callWait && !EmitBytes(context, {OP_WAIT8, CallWaitCount(context, context.lastFileSize)})) {
      return false;
    }
    if (!CompileSourceFile(context)) return false;
  }

  return WalkImage(WalkMode::LinkCalls, context);
}

}  // namespace zab
