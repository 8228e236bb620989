#pragma once
// Paths: native byte strings with "/" separators on POSIX systems; UTF-8 on Windows, where a
// backslash separates too and the text becomes UTF-16 only at the system call. Neither "/" nor "."
// can be the second byte of a code-page-932 character, so cutting at them is safe for Japanese
// names too.

#include <filesystem>
#include <string>
#include <vector>

namespace zab {

// The folder that holds the running executable, without a trailing separator.
std::string ExecutableDirectory();

// The user's temporary-files folder with its trailing "/": $TMPDIR when set, else /tmp/ (on
// Windows the system's answer, from TMP, TEMP or the user's profile).
std::string TempDirectory();

// A path of the tool as the file system library takes it (its bytes on POSIX systems, UTF-8 read
// as UTF-8 on Windows), and a library path back as the tool's text with "/" separators.
std::filesystem::path FsPath(const std::string& path);
std::string FsText(const std::filesystem::path& path);

// True for a byte that separates folders in a path: "/" (and the backslash on Windows).
bool IsPathSeparator(char c);

// The position of the last separator in `path`; npos when there is none.
size_t LastSeparator(const std::string& path);

// The names of the entries of a folder ("." and ".." left out); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// The path cut just before its last "/" (empty when there is none).
std::string FolderOf(const std::string& path);

// The text after the last "/" (the whole path when there is none).
std::string FileNameOf(const std::string& path);

// a + "/" + b, or b alone when a is empty.
std::string JoinPath(const std::string& a, const std::string& b);

// True when a regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

// What is at a path (links followed): nothing, a regular file, a folder, or something else (a
// FIFO, a device, a socket).
enum class PathKind { Missing, RegularFile, Folder, Other };
PathKind KindOfPath(const std::string& path);

// The name the system really opens for `path`. On Windows the system drops the trailing dots and
// blanks of the last component ("STARTUP.BIN.." and "STARTUP.BIN " open STARTUP.BIN), and an
// existing file's short 8.3 name stands for its long one: both are undone here. On POSIX systems
// every spelling is a name of its own, and `path` is returned as it is.
std::string OpenedName(const std::string& path);

// A folder named by the user, as the system is to read it: on Windows a drive letter alone ("E:")
// is that drive's root ("E:/"), not the folder last used on that drive; any other text is
// returned as it is.
std::string FolderNamed(const std::string& path);

// Finds a file named in a source program written on another desktop. Tries the path as written,
// then with its name converted from code page 932 to UTF-8, then a case-insensitive match of the
// name (either form) among the folder's entries. Backslashes that are real separators in the
// name (not the second byte of a double-byte character) count as "/". Returns the path to open,
// or the path as written when nothing matches.
std::string ResolveSourceName(const std::string& folder, const std::string& name);

}  // namespace zab
