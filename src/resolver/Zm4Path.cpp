// The ZM4 file that a text source becomes.
#include "resolver/BlockNameResolver.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace zab {

std::string Zm4PathFor(const std::string& textPath) {
  // Only a "." in the file's own name starts its extension: a dot in a folder name must not send
  // the ZM4 file into another folder.
  const size_t slash = LastSeparator(textPath);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = FindLastCharacter(std::string_view(textPath).substr(nameStart), '.');
  if (dot == std::string_view::npos) return textPath + ".ZM4";
  return textPath.substr(0, nameStart + dot) + ".ZM4";
}

}  // namespace zab
