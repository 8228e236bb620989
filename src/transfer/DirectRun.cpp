// Direct run: the image relocated for the robot's direct-run address, placed on the card through
// its folder or sent to it over Wi-Fi.
#include "transfer/DirectRun.h"

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "output/ImageWriter.h"
#include "output/StartupPatch.h"
#include "platform/Paths.h"
#include "platform/PrivateTempFolder.h"
#include "transfer/FlashAirClient.h"

namespace zab {
namespace {

// The robot runs a directly started program from a window of 0x60000 bytes at 0x420000.
Status FitsDirectRun(const CompileContext& context) {
  if (context.image.length <= kDirectRunSizeLimit) return {};
  return Diagnostic{MessageId::TooLargeForDirectRun, Icon::Warning, {}, std::nullopt};
}

// STARTUP.BIN on the card gets the program at 0x420000; REMOTE.LOG then tells the robot to run it.
Status PlaceOnCard(TransferContext& context, const WriteRequest& request) {
  const std::string startup = context.remoteDirectory + "STARTUP.BIN";
  Status written = WriteImage(startup, context, kDirectRunBase, request);
  if (!written.ok() || request.dryRun) return written;
  return WriteRemoteCommandFile(context);
}

// TEMP.BIN is made in a folder of this run's own inside the temporary-files folder: a TEMP.BIN
// of another user there cannot stop the upload, and two runs at once cannot send each other's
// program. The card gets the file as TEMP.BIN all the same. The folder goes, with the file, as
// soon as the upload has ended, however it ended.
Status SendOverFlashAir(TransferContext& context, const std::string& host,
                        const HttpTimeouts& timeouts, const WriteRequest& request) {
  // A dry run makes nothing, not even the folder.
  if (request.dryRun) {
    return WriteImage(TempDirectory() + "TEMP.BIN", context, kDirectRunBase, request);
  }
  const PrivateTempFolder folder(TempDirectory(), "ZabCompiler-");
  if (!folder.made()) {
    return WriteFailure(folder.error());
  }
  const std::string path = folder.path() + "TEMP.BIN";
  Status written = WriteImage(path, context, kDirectRunBase, request);
  if (!written.ok()) return written;
  return SendTempImage(*context.ui, path, host, timeouts);
}

}  // namespace

Status DirectRun(TransferContext& context, const WriteRequest& request) {
  if (Status fits = FitsDirectRun(context); !fits.ok()) return fits;
  if (context.flashAir) {
    return SendOverFlashAir(context, FlashAirHost(context), HttpTimeouts{}, request);
  }
  if (Status card = EnsureRemoteDirectory(context, false); !card.ok()) return card;
  return PlaceOnCard(context, request);
}

Status DirectRunThroughFolder(TransferContext& context, const WriteRequest& request) {
  if (Status fits = FitsDirectRun(context); !fits.ok()) return fits;
  return PlaceOnCard(context, request);
}

Status DirectRunOverFlashAir(TransferContext& context, const std::string& host,
                             const HttpTimeouts& timeouts, const WriteRequest& request) {
  if (Status fits = FitsDirectRun(context); !fits.ok()) return fits;
  return SendOverFlashAir(context, host, timeouts, request);
}

}  // namespace zab
