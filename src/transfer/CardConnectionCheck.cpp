#include "transfer/CardConnectionCheck.h"

#include "base/MessageCatalogue.h"
#include "transfer/CardAddress.h"
#include "transfer/FlashAirClient.h"

namespace zab {
namespace {

// The progress display of the test: ended once, however the test ends.
class TestShown {
 public:
  explicit TestShown(UserInterface& ui) : ui_(ui) {
    ui_.Progress(MessageText(MessageId::CardTestRunning, {}), 0, 0);
  }
  ~TestShown() { ui_.ProgressDone(); }
  TestShown(const TestShown&) = delete;
  TestShown& operator=(const TestShown&) = delete;

 private:
  UserInterface& ui_;
};

// What the card answered instead of SUCCESS: its status, where a redirect pointed, and the start
// of its answer.
std::string Answered(const HttpResult& answer) {
  std::string said = "HTTP " + std::to_string(answer.status);
  if (answer.status >= 300 && answer.status < 400 && !answer.location.empty()) {
    said += "、転送先 " + CardAnswerText(answer.location);
  }
  const std::string text = CardAnswerText(answer.answer);
  said += text.empty() ? "、応答は空" : "、応答「" + text + "」";
  return said;
}

}  // namespace

CardTest TestCardConnection(UserInterface& ui, const std::string& address,
                            const HttpTimeouts& timeouts) {
  // Only an address the upload could use makes a request: anything else could turn the URL into
  // something other than the card's upload.cgi.
  const CardAddressReading reading = ReadCardAddress(address);
  if (!reading.address) {
    const std::string refusal = CardAddressRefusal(address, reading).Text();
    return {CardTestOutcome::Failed, refusal.substr(0, refusal.find('\n'))};
  }
  HttpResult answer;
  Upload asked;
  {
    const TestShown shown(ui);
    asked = RequestUploadFolder(ui, address, answer, timeouts);
  }
  switch (asked.outcome) {
    case UploadOutcome::Sent:
      return {CardTestOutcome::Answered, MessageText(MessageId::CardTestAnswered, {})};
    case UploadOutcome::Cancelled:
      return {CardTestOutcome::Cancelled, MessageText(MessageId::CardTestCancelled, {})};
    case UploadOutcome::Failed: break;
  }
  // A failure of the client leaves no status; an answer that is not SUCCESS has one.
  if (!asked.said.empty()) {
    return {
        CardTestOutcome::Failed,
        MessageText(MessageId::CardTestFailed, {CardFailureReason(answer, reading.address->host)})};
  }
  return {CardTestOutcome::Refused, MessageText(MessageId::CardTestRefused, {Answered(answer)})};
}

}  // namespace zab
