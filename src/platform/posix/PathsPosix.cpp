// The system-dependent part of the paths on POSIX systems.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace zab {

std::string ExecutableDirectory() {
  std::error_code ec;
  // On Linux, /proc/self/exe links to the running program; where it cannot be read, "." stands in.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return FolderOf(exe.string());
}

std::string TempDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp, and the result always ends in '/'.
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(path); }

std::string FsText(const std::filesystem::path& path) { return path.string(); }

bool IsPathSeparator(char c) { return c == '/'; }

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts, while folders and devices do
  // not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

PathKind KindOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return PathKind::Other;
}

std::string OpenedName(const std::string& path) { return path; }

std::string FolderNamed(const std::string& path) { return path; }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code overload, a folder that cannot be opened yields an empty list instead of
  // throwing; only bare names are kept, without "." or "..".
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace zab
