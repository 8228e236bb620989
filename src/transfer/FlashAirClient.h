#pragma once
// Sending a file over Wi-Fi to a FlashAir card through its upload.cgi: a GET that sets the upload
// folder (ADDON) and must be acknowledged with "SUCCESS", then a multipart/form-data POST that
// carries the file.

#include <cstddef>
#include <cstdint>
#include <string>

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

// "http://" + host + "/upload.cgi".
std::string FlashAirBaseUrl(const std::string& host);

// How an upload ended.
enum class UploadOutcome {
  Sent,
  Failed,     // the caller follows it with its own message
  Cancelled,  // the person stopped it in the progress display; message 175 has said so
};

// Sends `data` as `fileName` into the card's ADDON folder. Failed when the upload did not happen:
// the communication-failure box has been shown when the HTTP client failed, nothing when the card
// refused.
UploadOutcome UploadToFlashAir(UserInterface& ui, const std::string& host,
                               const std::string& fileName, const uint8_t* data, size_t length,
                               const HttpTimeouts& timeouts = {});

// The GET of `url`; `answer` receives at most the first 16 bytes of the answer. False (after the
// communication-failure box) when the HTTP client failed.
bool RequestUploadDirectory(UserInterface& ui, const std::string& url, std::string& answer,
                            const HttpTimeouts& timeouts = {});

// The POST of the file to `baseUrl`, with the progress display, whose Cancel ends it within about
// a second (Cancelled, after message 175). Failed after the communication-failure box when the
// HTTP client failed, and Failed without a box when the card answered with an error (status 400
// or above, or an answer that says ERROR and not SUCCESS).
UploadOutcome PostUploadFile(UserInterface& ui, const std::string& baseUrl, const std::string& fileName,
                    const uint8_t* data, size_t length, const HttpTimeouts& timeouts = {});

}  // namespace zab
