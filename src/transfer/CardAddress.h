#pragma once
// The FlashAir card's address as the settings (REMOTE/FLASHAIR_HOST), zabc run --flashair and the
// window's address dialog give it: a host name or IPv4 address, optionally followed by ":port".
// One reading serves both the check in the dialog and the upload's URL, so that an address the
// dialog takes is exactly one the upload can use.

#include <optional>
#include <string>

#include "base/Diagnostic.h"

namespace zab {

// What is wrong with an address, in the order the reading finds it.
enum class CardAddressFault {
  None,
  Empty,      // nothing given
  Blank,      // a blank, a tab, a line break or another control byte anywhere
  Scheme,     // "http://..." and the like: the tool adds the scheme itself
  Path,       // a "/" and what follows: the tool adds /upload.cgi itself
  Port,       // after ":" no whole number from 1 to 65535
  Character,  // a byte no host name has (only letters, digits, "-", "." and "_")
  NoHost,     // ":80" alone
  TooLong,    // a host name longer than 253 bytes
};

struct CardAddress {
  std::string host;  // the host name or address, without the port
  int port = 0;      // 0: none given, the HTTP default (80)

  // host, or host:port as given.
  std::string HostAndPort() const;
};

// The address read, or the first fault found (`fault` set, `address` empty).
struct CardAddressReading {
  std::optional<CardAddress> address;
  CardAddressFault fault = CardAddressFault::None;
  std::string offending;  // for Character: the first byte (or UTF-8 character) that is wrong
};

CardAddressReading ReadCardAddress(const std::string& text);

// The message that refuses `text` for `reading`'s fault (250-257, warning icon); `text` is
// UTF-8 as shown.
Diagnostic CardAddressRefusal(const std::string& text, const CardAddressReading& reading);

}  // namespace zab
