#include "app/CardAddressSetting.h"

#include "base/Diagnostic.h"
#include "platform/CodePage.h"
#include "transfer/CardAddress.h"
#include "transfer/CardConnectionCheck.h"
#include "transfer/DirectRun.h"

namespace zab {

CardAddressEditor::CardAddressEditor(UserInterface& ui, std::string preset, HttpTimeouts timeouts)
    : ui_(ui), timeouts_(timeouts), text_(std::move(preset)) {}

void CardAddressEditor::SetAddressText(const std::string& text) {
  // The last test's line was about the address that stood there then.
  if (text != text_) resultLine_.clear();
  text_ = text;
}

bool CardAddressEditor::Usable() {
  const CardAddressReading reading = ReadCardAddress(text_);
  if (reading.address) return true;
  Show(ui_, CardAddressRefusal(text_, reading));
  return false;
}

bool CardAddressEditor::Test() {
  resultLine_.clear();
  if (!Usable()) return false;
  resultLine_ = TestCardConnection(ui_, text_, timeouts_).line;
  return true;
}

bool CardAddressEditor::Accept() {
  if (!Usable()) return false;
  address_ = text_;
  return true;
}

CardAddressEnd CardAddressSettingCommand(TransferContext& context, const HttpTimeouts& timeouts) {
  // The settings file holds code page 932 (a hand-edited value may not be ASCII); the dialog
  // shows UTF-8. An address the dialog takes is ASCII, the same in both.
  CardAddressEditor editor(*context.ui, Cp932ToUtf8(FlashAirHost(context)), timeouts);
  if (!context.ui->EditCardAddress(editor)) return CardAddressEnd::Cancelled;
  if (!context.settings.Write(SettingKey::FlashAirHost, editor.address(), context.ui)) {
    return CardAddressEnd::NotStored;
  }
  return CardAddressEnd::Stored;
}

}  // namespace zab
