// Direct run: the image relocated for the robot's direct-run address, placed on the card through
// its folder or sent to it over Wi-Fi.
#include "transfer/DirectRun.h"

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "output/ImageWriter.h"
#include "platform/Paths.h"
#include "transfer/FlashAirClient.h"

namespace zab {
namespace {

// The robot runs a directly started program from a window of 0x60000 bytes at 0x420000.
bool FitsDirectRun(CompileContext& context) {
  if (context.image.length <= kDirectRunSizeLimit) return true;
  ShowMessage(*context.ui, MessageId::TooLargeForDirectRun, Buttons::Ok, Icon::Warning);
  return false;
}

// STARTUP.BIN on the card gets the program at 0x420000; REMOTE.LOG then tells the robot to run it.
bool PlaceOnCard(CompileContext& context) {
  const std::string startup = context.run.remoteDirectory + "STARTUP.BIN";
  if (!ShowIfFailed(*context.ui, WriteImage(startup, context, kDirectRunBase))) return false;
  std::string reason;
  if (!WriteRemoteCommandFile(context, &reason)) {
    // The card already holds the new program; the user must know it will not start by itself.
    ShowMessage(*context.ui, MessageId::RemoteLogNotWritten, Buttons::Ok, Icon::Warning,
                {RemoteCommandPath(context) + " (" + reason + ")"});
    return false;
  }
  return true;
}

bool SendOverFlashAir(CompileContext& context, const std::string& host,
                      const HttpTimeouts& timeouts) {
  const std::string path = TempDirectory() + "TEMP.BIN";
  if (!ShowIfFailed(*context.ui, WriteImage(path, context, kDirectRunBase))) return false;
  return UploadTempImage(context, path, host, timeouts);
}

}  // namespace

bool DirectRun(CompileContext& context) {
  if (!FitsDirectRun(context)) return false;
  if (context.run.flashAir) return SendOverFlashAir(context, FlashAirHost(context), HttpTimeouts{});
  if (!EnsureRemoteDirectory(context, false)) return false;
  return PlaceOnCard(context);
}

bool DirectRunThroughFolder(CompileContext& context) {
  return FitsDirectRun(context) && PlaceOnCard(context);
}

bool DirectRunOverFlashAir(CompileContext& context, const std::string& host,
                           const HttpTimeouts& timeouts) {
  return FitsDirectRun(context) && SendOverFlashAir(context, host, timeouts);
}

}  // namespace zab
