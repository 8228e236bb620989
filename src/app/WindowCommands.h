#pragma once
// The main window's commands, free of any toolkit. Each works on the window's one TransferContext,
// asks the person through context.ui and reads and sets the window's controls through the
// WindowControls it is given; the Qt window only routes its buttons here. Every command given the
// window ends by saying on its status line (StatusLine.h) what it did, or that it was cancelled
// or failed.

#include <string>
#include <vector>

#include "transfer/TransferContext.h"

namespace zab {

class WindowControls;

// What Load does with a chosen file, by its extension (letter case ignored).
enum class LoadKind { Text, Binary, Source };
LoadKind LoadKindOf(const std::string& path);

// The window has been created: reads the settings file into the context and the controls.
void StartWindow(TransferContext& context, WindowControls& window);

// Load's road for a text source: question 119, the block-name resolver, then the ZM4 file it
// wrote as the new main program. The command line's compile takes the same road.
// `cancelled` (when given) tells a false that the person chose (No at 119, Cancel in the
// resolver) from one that failed.
bool LoadTextSource(CompileContext& context, const std::string& textPath,
                    std::vector<Diagnostic>* failures = nullptr, bool* cancelled = nullptr);

// Load (kButtonLoad): a .ZM4 (or any other source) as the main program, a .TXT through the block-name
// resolver, or a .BIN straight into the ImageBuffer.
void LoadCommand(TransferContext& context, WindowControls& window);

// Load without its dialog: the file named on the command line or dropped on the window takes
// the road a file chosen in Load's dialog takes, questions included.
void LoadFile(TransferContext& context, WindowControls& window, const std::string& path);

// Convert (kButtonConvert): compiles the loaded main program with the options of the boxes and fields.
// Returns whether the compile succeeded.
bool ConvertCommand(TransferContext& context, WindowControls& window);

// Write (kButtonWrite): the image into a .BIN file or the robot's STARTUP.BIN, through a save dialog that asks
// before replacing an existing file (STARTUP.BIN has questions of its own). Returns whether it
// was written. Without a window (the Write offered by Close and by Load) nothing is said after it.
bool WriteCommand(TransferContext& context);
bool WriteCommand(TransferContext& context, WindowControls& window);

// Direct run (kButtonDirectRun): the image to the robot for an immediate run, by the road the
// FlashAir box (kCheckFlashAir) chooses.
bool DirectRunCommand(TransferContext& context, WindowControls& window);

// Folder setting (kButtonFolderSetting): the folder in which called programs are looked up.
void FolderSettingCommand(TransferContext& context);
void FolderSettingCommand(TransferContext& context, WindowControls& window);

// Remote setting (kButtonRemoteSetting): with the FlashAir box (kCheckFlashAir) checked, the
// card's address in its dialog (app/CardAddressSetting.h); otherwise the robot card's folder,
// always through the dialog, as the one-argument form does. The status line says how it ended.
void RemoteSettingCommand(TransferContext& context, WindowControls& window);
void RemoteSettingCommand(TransferContext& context);

// Close (kButtonClose), the window's close box and Escape. True when the window may close: the unsaved-program
// question was not cancelled, the settings are saved and the buffers released. False leaves
// everything as it was.
bool CloseCommand(TransferContext& context, const WindowControls& window);

// kCheckTorqueConvert or kCheckStartWait clicked: its edit field (kFieldServoTorque,
// kFieldStartWaitTime) follows the box's new state.
void OptionBoxClicked(WindowControls& window, int boxId);

}  // namespace zab
