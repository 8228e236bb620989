/*
 * Builds the caption from the product title and the file's name, and takes a drop only if it is
 * one regular file with an extension of .ZM4, .TXT or .BIN.
 */
#include "app/WindowTitle.h"

#include "platform/Ascii.h"
#include "platform/Paths.h"

namespace zab {

std::string WindowCaption(const std::string& loadedPath) {
  if (loadedPath.empty()) return kWindowTitle;
  return std::string(kWindowTitle) + " - " + FileNameOf(loadedPath);
}

std::optional<std::string> DroppedFileToLoad(const std::vector<std::string>& paths) {
  if (paths.size() != 1 || KindOfPath(paths.front()) != PathKind::RegularFile) return std::nullopt;
  const std::string name = FileNameOf(paths.front());
  // The last dot decides, so "a.txt.bin" is taken as .BIN, and a name with no dot is refused.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string extension = name.substr(dot);
  for (const char* taken : {".ZM4", ".TXT", ".BIN"}) {
    if (EqualsNoCase(extension, taken)) return paths.front();
  }
  return std::nullopt;
}

}  // namespace zab
