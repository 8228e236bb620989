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

Status SendTempImage(UserInterface& ui, const std::string& path, const std::string& host,
                     const HttpTimeouts& timeouts) {
  const SystemResult<std::string> read = ReadWholeFile(path);
  if (!read.ok()) {
    Diagnostic notRead{MessageId::TempBinNotRead, Icon::Warning, {}, std::nullopt};
    notRead.reason = FileReasonInJapanese(read.error());
    return notRead;
  }
  const std::string& data = *read;
  const Upload upload = UploadToFlashAir(
      ui, host, "TEMP.BIN", reinterpret_cast<const uint8_t*>(data.data()), data.size(), timeouts);
  if (upload.outcome == UploadOutcome::Sent) return {};
  Status status;
  for (const Diagnostic& d : upload.said) status.Then(d);
  // A stop carries its 175 and is not the card's fault: only a failure adds 111.
  // The reason is told once: beneath the communication failure when there was one, else (the
  // card answered but refused) beneath 111.
  if (upload.outcome == UploadOutcome::Failed) {
    Diagnostic unreachable{
        MessageId::FlashAirUnreachable, Icon::Warning, {}, std::nullopt, upload.refusal};
    unreachable.reason = upload.refusalReason;
    status.Then(unreachable);
  }
  return status;
}

}  // namespace zab
