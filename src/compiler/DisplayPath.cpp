/*
 * Shows a path as it stands when its bytes are valid UTF-8; otherwise converts from code page 932
 * the part behind the program folder, or the whole path.
 */
#include "compiler/DisplayPath.h"

#include "platform/CodePage.h"

namespace zab {

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    int follow = 0;
    if (b < 0x80)
      follow = 0;
    else if (b >= 0xC2 && b <= 0xDF)
      follow = 1;
    else if (b >= 0xE0 && b <= 0xEF)
      follow = 2;
    else if (b >= 0xF0 && b <= 0xF4)
      follow = 3;
    else
      return false;
    // Every continuation byte must lie inside the string: a three-byte lead at index 0 of a
    // two-byte string gives 0 + 2 >= 2, so the check fails.
    if (i + static_cast<size_t>(follow) >= text.size()) return false;  // cut off
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<size_t>(follow) + 1;
  }
  return true;
}

std::string DisplayPath(const CompileContext& context, const std::string& path) {
  if (IsValidUtf8(path)) return path;
  const std::string prefix = context.run.programDirectory + "/";
  // The folder is kept unconverted only when it reads as UTF-8 itself; otherwise the whole path is
  // converted below.
  if (path.compare(0, prefix.size(), prefix) == 0 && IsValidUtf8(context.run.programDirectory)) {
    return prefix + Cp932ToUtf8(path.substr(prefix.size()));
  }
  return Cp932ToUtf8(path);
}

}  // namespace zab
