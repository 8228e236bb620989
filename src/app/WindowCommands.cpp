// The main window's commands other than Load (LoadCommand.cpp).
#include "app/WindowCommands.h"

#include <optional>

#include "base/MessageCatalogue.h"
#include "app/CardAddressSetting.h"
#include "app/Settings.h"
#include "app/WindowOptions.h"
#include "app/WindowControls.h"
#include "compiler/Compiler.h"
#include "output/ImageWriter.h"
#include "output/StartupBackups.h"
#include "platform/Paths.h"
#include "base/UserInterface.h"
#include "transfer/DirectRun.h"

namespace zab {

void StartWindow(TransferContext& context, WindowControls& window) {
  LoadSettings(context, window);
}

bool ConvertCommand(TransferContext& context, WindowControls& window) {
  // Nothing is compiled, and the last image stays as it was, until the fields can be read.
  if (!OptionFieldsUsable(window, *context.ui)) return false;
  const CompileResult result =
      CompileProgram(context, ReadCompileOptions(window, context.compile.options.callRatio));
  Show(*context.ui, result.diagnostics);
  if (result.ok) {
    window.SetEnabled(kButtonWrite, true);
    window.SetEnabled(kButtonDirectRun, true);
    return true;
  }
  // The failed run has already overwritten the ImageBuffer: what it holds now is half a program,
  // which must be neither written, nor sent to the robot, nor offered for saving at close.
  window.SetEnabled(kButtonWrite, false);
  window.SetEnabled(kButtonDirectRun, false);
  context.image.unsaved = false;
  return false;
}

bool WriteCommand(TransferContext& context) {
  FileDialogRequest request;
  request.initialName = context.settings.Text(SettingKey::WritePath);
  request.defaultExtension = "BIN";
  request.filters = {{std::string(MessageText(MessageId::FilterBinary)), "*.BIN"}};
  // The robot's STARTUP.BIN is picked as an existing file; a new .BIN name is accepted too.
  request.mustExist = false;
  request.kind = FileDialogKind::Save;
  UserInterface& ui = *context.ui;
  request.confirmChoice = [&ui](const std::string& path) {
    // STARTUP.BIN is patched, not replaced, and the recognition-word question follows anyway.
    if (IsStartupImagePath(path) || !FileExists(path)) return true;
    return Ask(ui, MessageId::ReplaceExistingFile, {FileNameOf(path)}) == Answer::Yes;
  };
  const std::optional<std::string> chosen = context.ui->ChooseFile(request);
  if (!chosen) return false;
  // The STARTUP.BIN about to change is copied to the backups first; the success box says where.
  std::string backup;
  WriteRequest write;
  if (IsStartupImagePath(*chosen)) BackUpAroundWrite(write, &backup);
  if (!ShowIfFailed(*context.ui, WriteImage(*chosen, context, 0, write))) return false;
  context.settings.Write(SettingKey::WritePath, *chosen, context.ui);
  if (backup.empty()) {
    ShowMessage(*context.ui, MessageId::BinaryWritten, Buttons::Ok, Icon::Warning);
  } else {
    ShowMessage(*context.ui, MessageId::BinaryWrittenWithBackup, Buttons::Ok, Icon::Warning,
                {backup});
  }
  context.image.unsaved = false;
  return true;
}

bool DirectRunCommand(TransferContext& context, const WindowControls& window) {
  context.flashAir = window.IsChecked(kCheckFlashAir);
  // Through the card folder the card's STARTUP.BIN changes: it is backed up first, and the user is
  // told where once the program is on the card.
  std::string backup;
  WriteRequest request;
  BackUpAroundWrite(request, &backup);
  if (!ShowIfFailed(*context.ui, DirectRun(context, request))) return false;
  if (!backup.empty()) {
    ShowMessage(*context.ui, MessageId::BackupMade, Buttons::Ok, Icon::Information, {backup});
  }
  return true;
}

void FolderSettingCommand(TransferContext& context) {
  FileDialogRequest request;
  request.initialName = context.source.currentPath;
  request.defaultExtension = "ZM4";
  request.filters = {{std::string(MessageText(MessageId::FilterProgram)), "*.ZM4"}};
  request.mustExist = true;
  const std::optional<std::string> chosen = context.ui->ChooseFile(request);
  if (!chosen) return;
  context.source.currentPath = *chosen;
  std::string folder = FolderOf(*chosen);
  // A program in the root folder: "" would mean the working directory instead.
  if (folder.empty() && !chosen->empty() && (*chosen)[0] == '/') folder = "/";
  context.run.programDirectory = folder;
  context.settings.Write(SettingKey::ProgramDirectory, folder, context.ui);
}

void RemoteSettingCommand(TransferContext& context) {
  // A cancelled dialog shows nothing.
  (void)ShowIfFailed(*context.ui, EnsureRemoteDirectory(context, true));
}

void RemoteSettingCommand(TransferContext& context, const WindowControls& window) {
  if (window.IsChecked(kCheckFlashAir)) {
    CardAddressSettingCommand(context);
  } else {
    RemoteSettingCommand(context);
  }
}

bool CloseCommand(TransferContext& context, const WindowControls& window) {
  if (context.image.unsaved) {
    const Answer answer = Ask(*context.ui, MessageId::UnsavedProgram);
    if (answer == Answer::Yes) {
      // The window closes whatever the write's outcome; the user has seen its messages.
      WriteCommand(context);
    } else if (answer != Answer::No) {
      return false;
    }
  }
  SaveSettings(context, window);
  context.ReleaseBuffers();
  context.recognitionWords.reset();
  return true;
}

void OptionBoxClicked(WindowControls& window, int boxId) {
  if (boxId == kCheckTorqueConvert) {
    window.SetEnabled(kFieldServoTorque, window.IsChecked(kCheckTorqueConvert));
  } else if (boxId == kCheckStartWait) {
    window.SetEnabled(kFieldStartWaitTime, window.IsChecked(kCheckStartWait));
  }
}

}  // namespace zab
