// The main window's commands other than Load (LoadCommand.cpp).
#include "app/WindowCommands.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/MessageCatalogue.h"
#include "app/CardAddressSetting.h"
#include "app/Settings.h"
#include "app/StatusLine.h"
#include "app/WindowOptions.h"
#include "app/WindowControls.h"
#include "platform/CodePage.h"
#include "transfer/DirectRun.h"
#include "compiler/Compiler.h"
#include "output/ImageWriter.h"
#include "output/StartupBackups.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "base/UserInterface.h"
#include "transfer/DirectRun.h"

namespace zab {

void StartWindow(TransferContext& context, WindowControls& window) {
  LoadSettings(context, window);
}

namespace {

// The status line after a failed compile: the file and the place of the statement that failed.
std::string ConvertFailedStatus(const std::vector<Diagnostic>& diagnostics) {
  const Diagnostic* placed = nullptr;
  for (const Diagnostic& d : diagnostics) {
    if (!d.where || d.where->path.empty()) continue;
    if (!placed || d.id == MessageId::CompileFailed) placed = &d;
  }
  if (!placed) return StatusLineText(StatusText::ConvertFailed);
  return StatusLineText(StatusText::ConvertFailedAt,
                        {placed->where->path, PlaceText(*placed->where)});
}

}  // namespace

bool ConvertCommand(TransferContext& context, WindowControls& window) {
  // Nothing is compiled, and the last image stays as it was, until the fields can be read.
  if (!OptionFieldsUsable(window, *context.ui)) {
    window.SetStatusLine(StatusLineText(StatusText::ConvertFailed));
    return false;
  }
  const CompileResult result =
      CompileProgram(context, ReadCompileOptions(window, context.compile.options.callRatio));
  // The warnings, in Japanese and in the order the command line prints them, go into the details
  // of the last box: 109, or the box that says where the compile stopped.
  std::vector<std::string> warnings;
  for (const Warning& w : result.warnings) warnings.push_back(WarningLine(w));
  if (result.warningsDropped > 0) {
    warnings.push_back(
        EditorNote{EditorText::WarningMoreWarnings, {std::to_string(result.warningsDropped)}}
            .JapaneseText());
  }
  for (size_t i = 0; i < result.diagnostics.size(); ++i) {
    Show(*context.ui, result.diagnostics[i],
         i + 1 == result.diagnostics.size() ? warnings : std::vector<std::string>{});
  }
  if (result.ok) {
    window.SetEnabled(kButtonWrite, true);
    window.SetEnabled(kButtonDirectRun, true);
    window.SetStatusLine(
        ConvertedStatus(context.image.length,
                        static_cast<int64_t>(result.warnings.size()) + result.warningsDropped));
    return true;
  }
  window.SetStatusLine(ConvertFailedStatus(result.diagnostics));
  // The failed run has already overwritten the ImageBuffer: what it holds now is half a program,
  // which must be neither written, nor sent to the robot, nor offered for saving at close.
  window.SetEnabled(kButtonWrite, false);
  window.SetEnabled(kButtonDirectRun, false);
  context.image.unsaved = false;
  return false;
}

namespace {

// The recognition word of `number` as the list names it (UTF-8); empty when no list is loaded or
// it names no such word.
std::string WordOf(const TransferContext& context, int32_t number) {
  if (!context.recognitionWords) return {};
  const auto& words = *context.recognitionWords;
  const auto it = std::find_if(words.begin(), words.end(),
                               [number](const RecognitionWord& w) { return w.number == number; });
  return it == words.end() ? std::string() : Cp932ToUtf8(it->word);
}

// Write's dialog, the write and its message; `said` receives what the status line says.
bool RunWrite(TransferContext& context, std::string& said) {
  said = StatusLineText(StatusText::WriteCancelled);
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
  WriteReport report;
  write.report = &report;
  if (IsStartupImagePath(*chosen)) BackUpAroundWrite(write, &backup);
  const Status written = WriteImage(*chosen, context, 0, write);
  if (!ShowIfFailed(*context.ui, written)) {
    if (!written.cancelled()) said = StatusLineText(StatusText::WriteFailed);
    return false;
  }
  said = WrittenStatus(*chosen, report, report.slot ? WordOf(context, report.slot->number) : "",
                       backup);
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

}  // namespace

bool WriteCommand(TransferContext& context) {
  std::string said;
  return RunWrite(context, said);
}

bool WriteCommand(TransferContext& context, WindowControls& window) {
  std::string said;
  const bool written = RunWrite(context, said);
  window.SetStatusLine(said);
  return written;
}

bool DirectRunCommand(TransferContext& context, WindowControls& window) {
  using Clock = std::chrono::steady_clock;
  context.flashAir = window.IsChecked(kCheckFlashAir);
  // Through the card folder the card's STARTUP.BIN changes: it is backed up first, and the user is
  // told where once the program is on the card.
  std::string backup;
  WriteRequest request;
  BackUpAroundWrite(request, &backup);
  WriteReport report;
  request.report = &report;
  // The time the status line gives is the transfer's: through the card folder it counts from the
  // backup of the card's STARTUP.BIN, after the questions and dialogs.
  Clock::time_point started = Clock::now();
  request.beforeStartupChange = [&started,
                                 before = request.beforeStartupChange](const std::string& path) {
    started = Clock::now();
    return before(path);
  };
  const Status ran = DirectRun(context, request);
  const int64_t milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  if (!ShowIfFailed(*context.ui, ran)) {
    const bool stopped = ran.cancelled() || ran.failure().id == MessageId::FlashAirCancelled;
    window.SetStatusLine(
        StatusLineText(stopped ? StatusText::RunCancelled : StatusText::RunFailed));
    return false;
  }
  if (!backup.empty()) {
    ShowMessage(*context.ui, MessageId::BackupMade, Buttons::Ok, Icon::Information, {backup});
  }
  window.SetStatusLine(
      context.flashAir
          ? RanOverFlashAirStatus(FlashAirHost(context), report.length, milliseconds)
          : RanOnCardStatus(context.remoteDirectory, report.length, milliseconds, backup));
  return true;
}

namespace {

// Folder setting's dialog; the folder chosen, or nothing when the dialog was cancelled.
std::optional<std::string> ChooseProgramFolder(TransferContext& context) {
  FileDialogRequest request;
  request.initialName = context.source.currentPath;
  request.defaultExtension = "ZM4";
  request.filters = {{std::string(MessageText(MessageId::FilterProgram)), "*.ZM4"}};
  request.mustExist = true;
  const std::optional<std::string> chosen = context.ui->ChooseFile(request);
  if (!chosen) return std::nullopt;
  context.source.currentPath = *chosen;
  std::string folder = FolderOf(*chosen);
  // A program in the root folder: "" would mean the working directory instead.
  if (folder.empty() && !chosen->empty() && (*chosen)[0] == '/') folder = "/";
  context.run.programDirectory = folder;
  context.settings.Write(SettingKey::ProgramDirectory, folder, context.ui);
  return folder;
}

}  // namespace

void FolderSettingCommand(TransferContext& context) { (void)ChooseProgramFolder(context); }

void FolderSettingCommand(TransferContext& context, WindowControls& window) {
  const std::optional<std::string> folder = ChooseProgramFolder(context);
  window.SetStatusLine(folder ? StatusLineText(StatusText::FolderSet, {*folder})
                              : StatusLineText(StatusText::FolderCancelled));
}

void RemoteSettingCommand(TransferContext& context) {
  // A cancelled dialog shows nothing.
  (void)ShowIfFailed(*context.ui, EnsureRemoteDirectory(context, true));
}

void RemoteSettingCommand(TransferContext& context, WindowControls& window) {
  if (window.IsChecked(kCheckFlashAir)) {
    switch (CardAddressSettingCommand(context)) {
      case CardAddressEnd::Stored:
        window.SetStatusLine(
            StatusLineText(StatusText::CardAddressSet, {Cp932ToUtf8(FlashAirHost(context))}));
        return;
      case CardAddressEnd::Cancelled:
        window.SetStatusLine(StatusLineText(StatusText::RemoteCancelled));
        return;
      case CardAddressEnd::NotStored:
        window.SetStatusLine(StatusLineText(StatusText::RemoteFailed));
        return;
    }
    return;
  }
  const Status set = EnsureRemoteDirectory(context, true);
  if (ShowIfFailed(*context.ui, set)) {
    window.SetStatusLine(StatusLineText(StatusText::RemoteSet, {context.remoteDirectory}));
  } else {
    window.SetStatusLine(
        StatusLineText(set.cancelled() ? StatusText::RemoteCancelled : StatusText::RemoteFailed));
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
