/*
 * Reads a card address given as host or host:port, checking in a fixed order: empty text, blank or
 * control bytes, a scheme, a slash, an empty host, a byte outside letters, digits, "-", "." and
 * "_", a host over 253 bytes, then the port. The first fault found comes back with no address.
 * CardAddressRefusal turns that fault into its message and adds the offending character for a bad
 * host byte.
 */
#include "transfer/CardAddress.h"

#include "base/MessageCatalogue.h"

namespace zab {
namespace {

// The longest host name the name system resolves.
constexpr size_t kHostNameLimit = 253;

bool IsHostByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// The character that starts at text[at]: one byte, or a whole UTF-8 sequence when it is one, so
// that a wide letter typed by an input method is named as it was typed.
std::string CharacterAt(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 1;
  // The lead byte gives the sequence length: for example "あ", bytes E3 81 82, has length 3.
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  for (size_t i = 1; i < length; ++i) {
    // A missing or non-continuation byte falls back to the lead byte alone, so a cut sequence is
    // never read past the text's end.
    if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
      return text.substr(at, 1);
    }
  }
  return text.substr(at, length);
}

CardAddressReading Fault(CardAddressFault fault, std::string offending = {}) {
  return {std::nullopt, fault, std::move(offending)};
}

}  // namespace

std::string CardAddress::HostAndPort() const {
  // Port 0 means none was given, so the host stands alone.
  return port == 0 ? host : host + ":" + std::to_string(port);
}

CardAddressReading ReadCardAddress(const std::string& text) {
  if (text.empty()) return Fault(CardAddressFault::Empty);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return Fault(CardAddressFault::Blank);
  }
  if (text.find("://") != std::string::npos) return Fault(CardAddressFault::Scheme);
  if (text.find('/') != std::string::npos) return Fault(CardAddressFault::Path);

  // Only the first ":" splits; a second one ends up in the port and fails the digit check. With no
  // colon, substr(0, npos) takes the whole text as host.
  const size_t colon = text.find(':');
  CardAddress address;
  address.host = text.substr(0, colon);
  if (address.host.empty()) return Fault(CardAddressFault::NoHost);
  for (size_t i = 0; i < address.host.size(); ++i) {
    if (!IsHostByte(address.host[i])) {
      return Fault(CardAddressFault::Character, CharacterAt(address.host, i));
    }
  }
  // Length is checked after the bytes, so a long host with a bad byte reports Character.
  if (address.host.size() > kHostNameLimit) return Fault(CardAddressFault::TooLong);
  if (colon != std::string::npos) {
    // Digits only (no sign, no blank), at most five of them, and a port that exists.
    const std::string port = text.substr(colon + 1);
    // Five digits at most keeps the value at or below 99999, so the int cannot overflow. Leading
    // zeros pass: "00080" reads as 80.
    if (port.empty() || port.size() > 5) return Fault(CardAddressFault::Port);
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return Fault(CardAddressFault::Port);
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return Fault(CardAddressFault::Port);
    address.port = value;
  }
  return {std::move(address), CardAddressFault::None, {}};
}

Diagnostic CardAddressRefusal(const std::string& text, const CardAddressReading& reading) {
  MessageId id = MessageId::CardAddressCharacter;
  std::vector<std::string> args{text};
  switch (reading.fault) {
    case CardAddressFault::Empty: id = MessageId::CardAddressEmpty; break;
    case CardAddressFault::Blank: id = MessageId::CardAddressBlank; break;
    case CardAddressFault::Scheme: id = MessageId::CardAddressScheme; break;
    case CardAddressFault::Path: id = MessageId::CardAddressPath; break;
    case CardAddressFault::Port: id = MessageId::CardAddressPort; break;
    case CardAddressFault::NoHost: id = MessageId::CardAddressNoHost; break;
    case CardAddressFault::TooLong: id = MessageId::CardAddressTooLong; break;
    case CardAddressFault::Character:
    case CardAddressFault::None: args.push_back(reading.offending); break;
  }
  return {id, Icon::Warning, std::move(args), std::nullopt};
}

}  // namespace zab
