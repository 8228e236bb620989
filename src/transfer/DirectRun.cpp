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
bool PlaceOnCard(CompileContext& context, const WriteRequest& request) {
  const std::string startup = context.run.remoteDirectory + "STARTUP.BIN";
  if (!ShowIfFailed(*context.ui, WriteImage(startup, context, kDirectRunBase, request))) return false;
  if (request.dryRun) return true;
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
                      const HttpTimeouts& timeouts, const WriteRequest& request) {
  const std::string path = TempDirectory() + "TEMP.BIN";
  if (!ShowIfFailed(*context.ui, WriteImage(path, context, kDirectRunBase, request))) return false;
  if (request.dryRun) return true;
  return UploadTempImage(context, path, host, timeouts);
}

}  // namespace

bool DirectRun(CompileContext& context, const WriteRequest& request) {
  if (!FitsDirectRun(context)) return false;
  if (context.run.flashAir) {
    return SendOverFlashAir(context, FlashAirHost(context), HttpTimeouts{}, request);
  }
  if (!EnsureRemoteDirectory(context, false)) return false;
  return PlaceOnCard(context, request);
}

bool DirectRunThroughFolder(CompileContext& context, const WriteRequest& request) {
  return FitsDirectRun(context) && PlaceOnCard(context, request);
}

bool DirectRunOverFlashAir(CompileContext& context, const std::string& host,
                           const HttpTimeouts& timeouts, const WriteRequest& request) {
  return FitsDirectRun(context) && SendOverFlashAir(context, host, timeouts, request);
}

}  // namespace zab
