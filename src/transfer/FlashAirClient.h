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

// Sends `data` as `fileName` into the card's ADDON folder. False when the upload did not happen:
// the communication-failure box has been shown when the HTTP client failed, nothing when the card
// refused; the caller follows every false with its own message.
bool UploadToFlashAir(UserInterface& ui, const std::string& host, const std::string& fileName,
                      const uint8_t* data, size_t length, const HttpTimeouts& timeouts = {});

// The GET of `url`; `answer` receives at most the first 16 bytes of the answer. False (after the
// communication-failure box) when the HTTP client failed.
bool RequestUploadDirectory(UserInterface& ui, const std::string& url, std::string& answer,
                            const HttpTimeouts& timeouts = {});

// The POST of the file to `baseUrl`. False after the communication-failure box when the HTTP
// client failed, and false without a box when the card answered with an error (status 400 or
// above, or an answer that says ERROR and not SUCCESS).
bool PostUploadFile(UserInterface& ui, const std::string& baseUrl, const std::string& fileName,
                    const uint8_t* data, size_t length, const HttpTimeouts& timeouts = {});

}  // namespace zab
