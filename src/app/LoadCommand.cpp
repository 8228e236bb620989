// The Load command: the file the user picks decides the road. A source program becomes the new
// main program, a text source is first turned into its ZM4 file, and a .BIN goes straight into
// the ImageBuffer so that it can be written or run without compiling.
#include <optional>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "app/Settings.h"
#include "app/StatusLine.h"
#include "app/WindowCommands.h"
#include "app/WindowControls.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"
#include "resolver/BlockNameResolver.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"
#include "base/UserInterface.h"

namespace zab {
namespace {

// A compiled program that was never written is about to be replaced by a .BIN: offer to write it
// first, as closing the window does. False when the user would rather keep things as they are.
bool SettleUnsavedImage(TransferContext& context) {
  if (!context.image.unsaved) return true;
  const Answer answer = Ask(*context.ui, MessageId::UnsavedProgram);
  if (answer == Answer::No) return true;
  if (answer == Answer::Yes) return WriteCommand(context);
  return false;
}

}  // namespace

LoadKind LoadKindOf(const std::string& path) {
  // Only the file name can hold the extension; a "." in a folder name never makes a text source.
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? name : name.substr(dot);
  if (EqualsNoCase(extension, ".TXT")) return LoadKind::Text;
  if (EqualsNoCase(extension, ".BIN")) return LoadKind::Binary;
  return LoadKind::Source;
}

bool LoadTextSource(CompileContext& context, const std::string& textPath,
                    std::vector<Diagnostic>* failures, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (Ask(*context.ui, MessageId::ConvertTextSource) != Answer::Yes) {
    if (cancelled) *cancelled = true;
    return false;
  }
  const Status resolved = ResolveBlockNames(context, textPath);
  if (failures) *failures = resolved.failures();
  if (cancelled) *cancelled = resolved.cancelled();
  if (!ShowIfFailed(*context.ui, resolved)) return false;
  if (!ShowIfFailed(*context.ui, LoadMainProgram(context, Zm4PathFor(textPath)))) return false;
  context.source.textPath = textPath;
  return true;
}

void LoadCommand(TransferContext& context, WindowControls& window) {
  FileDialogRequest request;
  request.initialName = context.settings.Text(SettingKey::ReadPath);
  request.defaultExtension = "ZM4";
  request.filters = {{std::string(MessageText(MessageId::FilterProgram)), "*.ZM4"},
                     {std::string(MessageText(MessageId::FilterBinary)), "*.BIN"},
                     {std::string(MessageText(MessageId::FilterText)), "*.TXT"}};
  request.mustExist = true;
  const std::optional<std::string> chosen = context.ui->ChooseFile(request);
  if (!chosen) {
    window.SetStatusLine(StatusLineText(StatusText::LoadCancelled));
    return;
  }
  LoadFile(context, window, *chosen);
}

void LoadFile(TransferContext& context, WindowControls& window, const std::string& path) {
  const LoadKind kind = LoadKindOf(path);

  // Loading a .BIN overwrites the ImageBuffer, so an unwritten compiled program would be lost.
  if (kind == LoadKind::Binary && !SettleUnsavedImage(context)) {
    window.SetStatusLine(StatusLineText(StatusText::LoadCancelled));
    return;
  }

  // From here the old program is gone; every early end leaves all three buttons off.
  context.NewSourceBuffer();
  context.source.mainPath.clear();
  context.source.textPath.clear();
  context.source.calledPaths.clear();
  window.SetEnabled(kButtonConvert, false);
  window.SetEnabled(kButtonWrite, false);
  window.SetEnabled(kButtonDirectRun, false);
  window.ShowLoadedFile(std::string());
  // What the last Convert said (its warnings) belongs to the program that is now gone.
  window.SetStatusLine(std::string());
  const std::string failed = StatusLineText(StatusText::LoadFailed, {path});

  switch (kind) {
    case LoadKind::Text: {
      bool cancelled = false;
      if (!LoadTextSource(context, path, nullptr, &cancelled)) {
        window.SetStatusLine(cancelled ? StatusLineText(StatusText::LoadCancelled) : failed);
        return;
      }
      window.SetEnabled(kButtonConvert, true);
      window.SetStatusLine(LoadedStatus(path, context.source.mainPath, context.source.mainLength,
                                        CalledFileNames(context).size()));
      break;
    }
    case LoadKind::Binary: {
      if (!ShowIfFailed(*context.ui, LoadBinaryProgram(context, path))) {
        window.SetStatusLine(failed);
        return;
      }
      // The ImageBuffer now holds a file that is already on disk.
      context.image.unsaved = false;
      window.SetEnabled(kButtonWrite, true);
      window.SetEnabled(kButtonDirectRun, true);
      window.SetStatusLine(
          StatusLineText(StatusText::LoadedBinary, {path, std::to_string(context.image.length)}));
      break;
    }
    case LoadKind::Source: {
      if (!ShowIfFailed(*context.ui, LoadMainProgram(context, path))) {
        window.SetStatusLine(failed);
        return;
      }
      context.settings.Write(SettingKey::ReadPath, path, context.ui);
      window.SetEnabled(kButtonConvert, true);
      window.SetStatusLine(
          LoadedStatus(path, "", context.source.mainLength, CalledFileNames(context).size()));
      break;
    }
  }
  // The file the user opened, also for a text source whose ZM4 file is what was loaded.
  window.ShowLoadedFile(path);
}

}  // namespace zab
