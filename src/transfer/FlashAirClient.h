#pragma once
// Sending a file over Wi-Fi to a FlashAir card through its upload.cgi: a GET that sets the upload
// folder (ADDON) and must be acknowledged with "SUCCESS", then a multipart/form-data POST that
// carries the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Diagnostic.h"

#include "platform/HttpClient.h"
#include "base/UserInterface.h"

namespace zab {

// The name a FlashAir card answers to on its own network.
inline constexpr char kFlashAirDefaultHost[] = "flashair";

// A host setting the tool accepts: a host name or IPv4 address (letters, digits, "-", "." and
// "_"), optionally followed by ":port" (1..65535). Anything else could turn the URL into
// something other than the card's upload.cgi.
bool IsValidFlashAirHost(const std::string& host);

// The box text for a failure of the HTTP client: the client's text cut to 259 bytes and rid of
// trailing bytes below 0x20, in brackets.
std::string CommunicationFailureText(const std::string& clientError);
// The client's error as it stands between the brackets of that text.
std::string CommunicationFailureDetail(const std::string& clientError);

// What went wrong with the card, in the user's language, for Diagnostic::reason: one short text
// per class of the HTTP client's failure (the host named when its name was not found, the limit
// in seconds when one ran out). The client's own words stay in the message for the command line.
std::string CardFailureReason(const HttpResult& result, const std::string& host);

// A limit in milliseconds as seconds the way a person reads them: "15", "0.5", "2.25".
std::string LimitSecondsText(long milliseconds);

// "http://" + host + "/upload.cgi".
std::string FlashAirBaseUrl(const std::string& host);

// How an upload ended.
enum class UploadOutcome {
  Sent,
  Failed,     // the caller follows it with its own message
  Cancelled,  // the person stopped it in the progress display; `said` holds message 175
};

// How an upload ended, and what there is to tell about it: the communication failure (when the
// HTTP client failed), the invalid host, or the stop (175); nothing when it was sent or the card
// refused it. When the card answered but refused (no acknowledgement of the folder, an error
// status, a redirect, an error page), `refusal` says in one line what it answered.
struct Upload {
  UploadOutcome outcome = UploadOutcome::Failed;
  std::vector<Diagnostic> said;
  std::string refusal = {};
  // The refusal in the user's language, for the reason beneath the message that follows it.
  std::string refusalReason = {};
};

// The start of a card's answer as one line of plain text: tags dropped, blanks and line breaks
// run together, bytes that are not printable ASCII shown as "?"; at most 160 bytes.
std::string CardAnswerText(const std::string& answer);

// The line that tells what the card answered to `request` ("the folder request", "the upload"):
// its status, where a redirect pointed, and the start of its answer as plain text.
std::string CardRefusal(const std::string& request, const HttpResult& answer);

// Sends `data` as `fileName` into the card's ADDON folder. `ui` shows one progress display for
// both requests, whose Cancel ends the exchange in either of them (Cancelled, with message 175 to
// tell; stopped in the folder request, nothing of the file is sent).
Upload UploadToFlashAir(UserInterface& ui, const std::string& host, const std::string& fileName,
                        const uint8_t* data, size_t length, const HttpTimeouts& timeouts = {});

// The exchange's first request, as every upload makes it: sets the card's upload folder (ADDON)
// and turns its write protection off. `host` has been read as a card address already. Sent when
// the card acknowledged it with SUCCESS; Failed with the communication failure to tell, or with
// the `refusal` line when the card answered something else; Cancelled (with 175) when
// ui.ProgressCancelled() asked to stop. The progress display is the caller's. `answer` receives
// what the card answered (the status and the first 16 bytes) or how the client failed.
Upload RequestUploadFolder(UserInterface& ui, const std::string& host, HttpResult& answer,
                           const HttpTimeouts& timeouts = {});

// The GET of `url`; `result` receives the status, where a redirect points and at most the first
// 16 bytes of the answer. Fails with the communication failure when the HTTP client failed; when
// `cancelled` asked to stop, result.cancelled is set and the status is a cancel.
Status RequestUploadDirectory(const std::string& url, HttpResult& result,
                              const HttpTimeouts& timeouts = {},
                              const HttpCancelled& cancelled = {});

// The POST of the file to `baseUrl`, with the progress display, whose Cancel ends it within about
// a second (Cancelled, with message 175 to tell). Failed with the communication failure when the
// HTTP client failed, and Failed with no message but its `refusal` line when the card answered
// with an error or a redirect (status 300 or above), or with an answer that says ERROR and not
// SUCCESS (letter case aside).
Upload PostUploadFile(UserInterface& ui, const std::string& baseUrl, const std::string& fileName,
                      const uint8_t* data, size_t length, const HttpTimeouts& timeouts = {});

}  // namespace zab
