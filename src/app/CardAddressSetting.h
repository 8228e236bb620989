#pragma once
// リモート設定 with the FlashAir box checked: the card's address (REMOTE/FLASHAIR_HOST) in a small
// dialog with a connection test, as a model without any toolkit. The Qt window (and any other)
// runs it through the request of the UserInterface port (base/UserInterface.h).

#include <string>

#include "base/UserInterface.h"
#include "platform/HttpClient.h"
#include "transfer/TransferContext.h"

namespace zab {

class CardAddressEditor final : public CardAddressRequest {
 public:
  // `preset`: the address shown at first (UTF-8). Boxes and the test's progress go to `ui`.
  CardAddressEditor(UserInterface& ui, std::string preset, HttpTimeouts timeouts = {});

  const std::string& AddressText() const override { return text_; }
  void SetAddressText(const std::string& text) override;

  // The address is read as the upload reads it; a malformed one is refused with its message
  // (250-257) and nothing is sent. Otherwise the card exchange's first request goes to it.
  bool Test() override;
  const std::string& ResultLine() const override { return resultLine_; }

  // The address is read as the upload reads it; a malformed one is refused with its message.
  bool Accept() override;

  // The address OK took (host or host:port as typed); empty before.
  const std::string& address() const { return address_; }

 private:
  // True when the field holds a usable address; else its message has been shown.
  bool Usable();

  UserInterface& ui_;
  HttpTimeouts timeouts_;
  std::string text_;
  std::string resultLine_;
  std::string address_;
};

// The dialog over the window's context: the address of the settings (else the default) at first;
// OK writes it to REMOTE/FLASHAIR_HOST, where the next direct run and zabc run --flashair read it.
// Cancel changes nothing. Tells how it ended; a settings file that refused the value has shown
// its own message.
enum class CardAddressEnd { Stored, Cancelled, NotStored };
[[nodiscard]] CardAddressEnd CardAddressSettingCommand(TransferContext& context,
                                                       const HttpTimeouts& timeouts = {});

}  // namespace zab
