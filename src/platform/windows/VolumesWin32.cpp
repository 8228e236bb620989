// The volume serial number that Windows reads from a card's file system (set when it was
// formatted), whichever reader or drive letter the card is in.
#include <windows.h>

#include "platform/Volumes.h"
#include "platform/windows/Wide.h"

namespace zab {

std::optional<uint32_t> VolumeSerialNumber(const std::string& root) {
  if (root.empty()) return std::nullopt;
  std::wstring wide = win::Widen(root);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.back() != L'\\') wide += L'\\';  // the call wants the root with its separator
  // No "insert the disk" box for an empty reader: the call fails instead.
  DWORD oldMode = 0;
  const bool modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode) != 0;
  DWORD serial = 0;
  const BOOL ok =
      ::GetVolumeInformationW(wide.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
  if (modeSet) ::SetThreadErrorMode(oldMode, nullptr);
  if (!ok) return std::nullopt;
  return static_cast<uint32_t>(serial);
}

}  // namespace zab
