// The FlashAir road's second half: TEMP.BIN read back and handed to the card.
#include <string>

#include "base/MessageCatalogue.h"
#include "platform/Files.h"
#include "transfer/DirectRun.h"
#include "transfer/FlashAirClient.h"

namespace zab {

std::string FlashAirHost(const CompileContext& context) {
  return context.settings.Text(SettingKey::FlashAirHost);
}

bool UploadTempImage(CompileContext& context, const std::string& path) {
  return UploadTempImage(context, path, FlashAirHost(context), HttpTimeouts{});
}

bool UploadTempImage(CompileContext& context, const std::string& path, const std::string& host,
                     const HttpTimeouts& timeouts) {
  std::string data;
  if (!ReadWholeFile(path, data)) {
    ShowMessage(*context.ui, MessageId::TempBinNotRead, Buttons::Ok, Icon::Warning);
    return false;
  }
  switch (UploadToFlashAir(*context.ui, host, "TEMP.BIN",
                           reinterpret_cast<const uint8_t*>(data.data()), data.size(), timeouts)) {
    case UploadOutcome::Sent: return true;
    case UploadOutcome::Cancelled: return false;  // stopped on purpose: the card is not to blame
    case UploadOutcome::Failed: break;
  }
  ShowMessage(*context.ui, MessageId::FlashAirUnreachable, Buttons::Ok, Icon::Warning);
  return false;
}

}  // namespace zab
