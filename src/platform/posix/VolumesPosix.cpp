// POSIX systems mount a card at a folder of their own choosing and give its volume no serial number
// that every system would read alike: the card is known by its folder's name instead.
#include "platform/Volumes.h"

namespace zab {

std::optional<uint32_t> VolumeSerialNumber(const std::string&) { return std::nullopt; }

}  // namespace zab
