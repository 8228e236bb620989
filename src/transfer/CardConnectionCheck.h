#pragma once
// The connection test of the card's address dialog: the card exchange's first request, the very
// one every upload over Wi-Fi begins with, so that a card that passes the test takes the next
// direct run. That request sets the card's upload folder (ADDON) and turns its write protection
// off; the dialog says so beside its button.

#include <string>

#include "base/UserInterface.h"
#include "platform/HttpClient.h"

namespace zab {

enum class CardTestOutcome {
  Answered,   // the card acknowledged the request with SUCCESS
  Refused,    // the card answered, but not with SUCCESS
  Failed,     // no exchange: no connection, name not found, time-out, ...
  Cancelled,  // the person stopped it in the progress display
};

struct CardTest {
  CardTestOutcome outcome = CardTestOutcome::Failed;
  std::string line;  // how it ended, in one Japanese line for the dialog
};

// Runs the request to the card at `address` (host or host:port, already read as a card address)
// under `ui`'s progress display, whose Cancel ends it within about a second.
CardTest TestCardConnection(UserInterface& ui, const std::string& address,
                            const HttpTimeouts& timeouts = {});

}  // namespace zab
