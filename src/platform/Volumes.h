#pragma once
// What the system tells of a storage volume (a card in a reader, a disk), as opposed to a folder
// on it: a card keeps its volume serial number whichever reader or drive letter it is seen in.

#include <cstdint>
#include <optional>
#include <string>

namespace zab {

// The serial number of the volume whose root folder is `root` ("E:\\", "E:/", "\\\\server\\share\\";
// the trailing separator may be missing). Nothing where the system names no volumes by a serial
// number (POSIX systems), or when it cannot tell (no medium in the reader).
std::optional<uint32_t> VolumeSerialNumber(const std::string& root);

}  // namespace zab
