#pragma once
// Paths on this platform: native byte strings with "/" separators. Neither "/" nor "." can be the
// second byte of a code-page-932 character, so cutting at them is safe for Japanese names too.

#include <string>

namespace zab {

// The folder that holds the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableDirectory();

// The user's temporary-files folder with its trailing "/": $TMPDIR when set, else /tmp/.
std::string TempDirectory();

// The path cut just before its last "/" (empty when there is none).
std::string FolderOf(const std::string& path);

// The text after the last "/" (the whole path when there is none).
std::string FileNameOf(const std::string& path);

// a + "/" + b, or b alone when a is empty.
std::string JoinPath(const std::string& a, const std::string& b);

// True when a regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

// Finds a file named in a source program written on another desktop. Tries the path as written,
// then with its name converted from code page 932 to UTF-8, then a case-insensitive match of the
// name (either form) among the folder's entries. Backslashes that are real separators in the
// name (not the second byte of a double-byte character) count as "/". Returns the path to open,
// or the path as written when nothing matches.
std::string ResolveSourceName(const std::string& folder, const std::string& name);

}  // namespace zab
