#pragma once
// Direct run: the compiled program to the robot for an immediate run, through the card folder
// (STARTUP.BIN at 0x420000 plus ADDON/REMOTE.LOG) or over Wi-Fi to a FlashAir card (TEMP.BIN).

#include <string>

#include "output/ImageWriter.h"
#include "platform/HttpClient.h"
#include "transfer/TransferContext.h"

namespace zab {

constexpr int32_t kDirectRunBase = 0x420000;
constexpr int32_t kDirectRunSizeLimit = 0x60000;

// The Direct run button: the road is chosen by context.flashAir, which the caller sets from the
// FlashAir check box (or the command line) at the moment of the click.
// `request` is handed to the image writer: a dry run stops before anything is written, sent or
// backed up, and a hook can back up the card's STARTUP.BIN before it changes. What went wrong
// comes back for the caller to show; the questions and the progress go through context.ui.
Status DirectRun(TransferContext& context, const WriteRequest& request = {});

// The folder road without the remote-setting dialog: the caller has put the card's root folder
// (with its trailing "/") into context.remoteDirectory (zabc run --card).
Status DirectRunThroughFolder(TransferContext& context, const WriteRequest& request = {});

// The FlashAir road to the card at `host` (host or host:port).
Status DirectRunOverFlashAir(TransferContext& context, const std::string& host,
                             const HttpTimeouts& timeouts = {}, const WriteRequest& request = {});

// A remote directory in place: without alwaysAsk, an existing REMOTE.LOG under it is enough;
// otherwise the user picks REMOTE.LOG in a file dialog. Cancelled when the dialog is.
Status EnsureRemoteDirectory(TransferContext& context, bool alwaysAsk);

// <remoteDirectory>ADDON/REMOTE.LOG.
std::string RemoteCommandPath(const TransferContext& context);

// Writes the 16-byte command record to <remoteDirectory>ADDON/REMOTE.LOG; message 160 with the
// file and the system's reason when it cannot.
Status WriteRemoteCommandFile(TransferContext& context);

// The card's host: REMOTE/FLASHAIR_HOST from the settings file, else "flashair".
std::string FlashAirHost(const CompileContext& context);

// Reads TEMP.BIN back and uploads it to the card: what went wrong (112, 111, or 175 for a stop),
// for the caller to show (the progress goes to `ui`).
Status SendTempImage(UserInterface& ui, const std::string& path, const std::string& host,
                     const HttpTimeouts& timeouts);

}  // namespace zab
