#include "transfer/FlashAirClient.h"

#include <algorithm>

#include "base/MessageCatalogue.h"
#include "platform/CodePage.h"
#include "platform/Ascii.h"
#include "transfer/CardAddress.h"

namespace zab {
namespace {

// The card's upload folder, and the query that selects it.
constexpr char kUploadDirectoryQuery[] = "?WRITEPROTECT=OFF&UPDIR=/ADDON";
// The card acknowledges the folder request with an answer that begins with these bytes.
constexpr char kAcknowledgement[] = "SUCCESS";
constexpr size_t kAcknowledgementRead = 16;
constexpr char kBoundary[] = "========================";  // 24 equals signs
constexpr size_t kErrorTextLimit = 259;

// The host of an http:// address, without its port.
std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  const size_t from = start == std::string::npos ? 0 : start + 3;
  const size_t end = url.find_first_of(":/?", from);
  return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The box for a failure of the HTTP client: its words in the message, as the command line shows
// them, and beneath it the reason in the user's language.
Diagnostic CommunicationFailure(const HttpResult& result, const std::string& url) {
  Diagnostic failure{MessageId::FlashAirFailure,
                     Icon::Warning,
                     {CommunicationFailureDetail(result.error)},
                     std::nullopt};
  failure.reason = CardFailureReason(result, HostOf(url));
  return failure;
}

// A card that answered but refused, in the user's language: which request, and its status.
std::string RefusalReason(MessageId request, const HttpResult& answer) {
  return MessageText(request, {std::to_string(answer.status)});
}

// The card answers a good upload with a page that says Success; an error status, a redirect
// (the file went nowhere: the answer points elsewhere) or a page that only speaks of an error
// means the file did not arrive.
bool UploadAccepted(const HttpResult& result) {
  if (result.status >= 300) return false;
  const std::string answer = LowerAscii(result.answer);
  return !(answer.find("error") != std::string::npos &&
           answer.find("success") == std::string::npos);
}

std::string UploadBody(const std::string& fileName, const uint8_t* data, size_t length) {
  std::string body;
  body.reserve(length + 256);
  body += "--";
  body += kBoundary;
  body += "\r\n";
  body += "Content-Disposition: form-data; name=\"upload.cgi\";filename=\"" + fileName + "\"\r\n";
  body += "\r\n";
  body.append(reinterpret_cast<const char*>(data), length);
  body += "\r\n--";
  body += kBoundary;
  body += "--\r\n";
  return body;
}

constexpr size_t kRefusalTextLimit = 160;

}  // namespace

std::string CardAnswerText(const std::string& answer) {
  std::string text;
  bool inTag = false;
  for (char c : answer) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '<') inTag = true;
    if (inTag) {
      if (c == '>') {
        inTag = false;
        if (!text.empty() && text.back() != ' ') text += ' ';
      }
      continue;
    }
    if (byte <= 0x20) {
      if (!text.empty() && text.back() != ' ') text += ' ';
      continue;
    }
    text += byte < 0x7F ? c : '?';
    if (text.size() >= kRefusalTextLimit) break;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

namespace {

// The progress display of one exchange with the card: ended once, however the exchange ends.
class ProgressShown {
 public:
  explicit ProgressShown(UserInterface& ui) : ui_(ui) {}
  ~ProgressShown() { ui_.ProgressDone(); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  UserInterface& ui_;
};

Upload Stopped() {
  return {UploadOutcome::Cancelled,
          {{MessageId::FlashAirCancelled, Icon::Information, {}, std::nullopt}}};
}

// The POST with the progress of the body and the display's Cancel; the display is the caller's.
Upload PostWithProgress(UserInterface& ui, const std::string& baseUrl, const std::string& fileName,
                        const uint8_t* data, size_t length, const HttpTimeouts& timeouts) {
  HttpRequest request;
  request.url = baseUrl;
  request.post = true;
  request.http10 = true;
  request.headers = {
      std::string("Content-Type: multipart/form-data;boundary=") + kBoundary,
      "Accept:",  // the request names no accepted types
      "Expect:",  // the whole body goes out in one piece, without a 100-continue round
  };
  request.body = UploadBody(fileName, data, length);

  const std::string label = MessageText(MessageId::FlashAirSending, {fileName});
  HttpResult result;
  const bool completed = HttpPerform(
      request, timeouts, result,
      [&](long long done, long long total) { ui.Progress(label, done, total); },
      [&] { return ui.ProgressCancelled(); });
  if (result.cancelled) return Stopped();
  if (!completed) return {UploadOutcome::Failed, {CommunicationFailure(result, baseUrl)}};
  if (UploadAccepted(result)) return {UploadOutcome::Sent, {}};
  return {UploadOutcome::Failed,
          {},
          CardRefusal("the upload of " + fileName, result),
          RefusalReason(MessageId::ReasonCardRefusedUpload, result)};
}

}  // namespace

std::string CardRefusal(const std::string& request, const HttpResult& answer) {
  std::string line = "the card refused " + request + ": HTTP " + std::to_string(answer.status);
  if (answer.status >= 300 && answer.status < 400) {
    line += " redirect";
    if (!answer.location.empty()) line += " to " + CardAnswerText(answer.location);
  }
  const std::string text = CardAnswerText(answer.answer);
  line += text.empty() ? ", empty answer" : ", answer \"" + text + "\"";
  return line;
}

std::string LimitSecondsText(long milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (const long rest = milliseconds % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);  // three digits
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

std::string CardFailureReason(const HttpResult& result, const std::string& host) {
  switch (result.failure) {
    case HttpFailure::NoConnection:
      return std::string(MessageText(MessageId::ReasonCardNoConnection));
    case HttpFailure::NameNotFound:
      return MessageText(MessageId::ReasonCardNameNotFound, {Cp932ToUtf8(host)});
    case HttpFailure::TimedOut:
      return MessageText(MessageId::ReasonCardTimedOut, {LimitSecondsText(result.limitMs)});
    case HttpFailure::Stalled:
      return MessageText(MessageId::ReasonCardStalled, {LimitSecondsText(result.limitMs)});
    case HttpFailure::ConnectionReset:
      return std::string(MessageText(MessageId::ReasonCardConnectionReset));
    case HttpFailure::BadReply: return std::string(MessageText(MessageId::ReasonCardBadReply));
    case HttpFailure::Cancelled: return std::string(MessageText(MessageId::ReasonCardCancelled));
    case HttpFailure::None:
    case HttpFailure::Other: break;
  }
  return std::string(MessageText(MessageId::ReasonCardOther));
}

std::string CommunicationFailureDetail(const std::string& clientError) {
  std::string text = clientError.substr(0, kErrorTextLimit);
  // Line breaks and other control bytes at the end would only disturb the box; blanks stay.
  while (!text.empty() && static_cast<uint8_t>(text.back()) < 0x20) text.pop_back();
  return text;
}

std::string CommunicationFailureText(const std::string& clientError) {
  return MessageText(MessageId::FlashAirFailure, {CommunicationFailureDetail(clientError)});
}

bool IsValidFlashAirHost(const std::string& host) {
  return ReadCardAddress(host).address.has_value();
}

std::string FlashAirBaseUrl(const std::string& host) { return "http://" + host + "/upload.cgi"; }

Status RequestUploadDirectory(const std::string& url, HttpResult& result,
                              const HttpTimeouts& timeouts, const HttpCancelled& cancelled) {
  HttpRequest request;
  request.url = url;
  request.answerLimit = kAcknowledgementRead;
  if (!HttpPerform(request, timeouts, result, {}, cancelled)) {
    if (result.cancelled) return Status::Cancelled();
    return CommunicationFailure(result, url);
  }
  return {};
}

Upload PostUploadFile(UserInterface& ui, const std::string& baseUrl, const std::string& fileName,
                      const uint8_t* data, size_t length, const HttpTimeouts& timeouts) {
  const ProgressShown shown(ui);
  return PostWithProgress(ui, baseUrl, fileName, data, length, timeouts);
}

Upload RequestUploadFolder(UserInterface& ui, const std::string& host, HttpResult& answer,
                           const HttpTimeouts& timeouts) {
  answer = {};
  const Status asked = RequestUploadDirectory(FlashAirBaseUrl(host) + kUploadDirectoryQuery, answer,
                                              timeouts, [&] { return ui.ProgressCancelled(); });
  if (answer.cancelled) return Stopped();
  if (!asked.ok()) return {UploadOutcome::Failed, asked.failures()};
  // Exact letter case; anything may follow the word.
  if (answer.answer.compare(0, 7, kAcknowledgement) != 0) {
    return {UploadOutcome::Failed,
            {},
            CardRefusal("the ADDON folder request", answer),
            RefusalReason(MessageId::ReasonCardRefusedFolder, answer)};
  }
  return {UploadOutcome::Sent, {}};
}

Upload UploadToFlashAir(UserInterface& ui, const std::string& host, const std::string& fileName,
                        const uint8_t* data, size_t length, const HttpTimeouts& timeouts) {
  const CardAddressReading address = ReadCardAddress(host);
  if (!address.address) {
    // What exactly is wrong, for the window beneath the box and for the command line's detail.
    const Diagnostic refusal = CardAddressRefusal(Cp932ToUtf8(host), address);
    Diagnostic invalid{MessageId::FlashAirHostInvalid,
                       Icon::Warning,
                       {Cp932ToUtf8(host)},
                       std::nullopt,
                       refusal.EnglishLine()};
    const std::string reason = refusal.Text();
    invalid.reason = reason.substr(0, reason.find('\n'));
    return {UploadOutcome::Failed, {invalid}};
  }
  // One display for the whole exchange, from the folder request on: a card that is slow to
  // acknowledge the folder keeps the window answering, and Cancel ends the run there too, before
  // anything of the file has gone. Nothing of it has gone yet, so no size is shown.
  const ProgressShown shown(ui);
  ui.Progress(MessageText(MessageId::FlashAirSending, {fileName}), 0, 0);
  HttpResult answer;
  Upload folder = RequestUploadFolder(ui, host, answer, timeouts);
  if (folder.outcome != UploadOutcome::Sent) return folder;
  return PostWithProgress(ui, FlashAirBaseUrl(host), fileName, data, length, timeouts);
}

}  // namespace zab
