/*
 * Splits and joins "/"-separated paths and finds a file named in a source program. FolderOf,
 * FileNameOf and JoinPath all cut or join at the separator LastSeparator finds. ResolveSourceName
 * tries the joined name as written, then with its lone backslashes made "/" both as is and
 * converted from code page 932 to UTF-8, and last scans the final folder for a case-insensitive
 * match.
 */
#include "platform/Paths.h"

#include "platform/CodePage.h"
#include "platform/Ascii.h"

namespace zab {

size_t LastSeparator(const std::string& path) {
  // Scanning from the end makes the first separator met the last one.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string::npos;
}

std::string FolderOf(const std::string& path) {
  size_t slash = LastSeparator(path);
  // "a/b" gives "a", and "/x" gives an empty folder, as the cut at 0 keeps nothing.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  // Avoids a doubled separator: "a/" with "b" gives "a/b".
  if (IsPathSeparator(a.back())) return a + b;
  return a + "/" + b;
}

namespace {

// Backslashes that are separators of their own become "/"; a 0x5C inside a double-byte
// character stays as it is.
std::string NativeSeparators(const std::string& name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(out[i]);
    // A lead byte is skipped together with its trail byte, so a trail byte of 0x5C is never turned
    // into "/".
    if (IsCp932LeadByte(b) && i + 1 < out.size() &&
        IsCp932TrailByte(static_cast<uint8_t>(out[i + 1]))) {
      ++i;
      continue;
    }
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

}  // namespace

std::string ResolveSourceName(const std::string& folder, const std::string& name) {
  const std::string written = JoinPath(folder, name);
  // The spelling as written is tried first, so a file that exists under it wins over the converted
  // forms.
  if (FileExists(written)) return written;

  const std::string native = NativeSeparators(name);
  const std::string utf8 = Cp932ToUtf8(native);
  for (const std::string& candidate : {native, utf8}) {
    const std::string path = JoinPath(folder, candidate);
    if (FileExists(path)) return path;
  }

  // Case-insensitive match of the last component in its folder.
  for (const std::string& candidate : {native, utf8}) {
    const std::string full = JoinPath(folder, candidate);
    std::string dir = FolderOf(full);
    const std::string base = FileNameOf(full);
    // An empty folder means the current one; the match is then returned as the bare entry name.
    for (const std::string& entryName : FolderEntries(dir.empty() ? "." : dir)) {
      if (!EqualsNoCase(entryName, base)) continue;
      const std::string path = dir.empty() ? entryName : JoinPath(dir, entryName);
      if (FileExists(path)) return path;
    }
  }
  // With no match, the caller's open fails and reports the name as written.
  return written;
}

}  // namespace zab
