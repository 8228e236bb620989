/*
 * Answers, ahead of a whole-file write, whether two paths name one file, whether an existing file
 * may be rewritten and whether its folder lets a new file be made beside it. Each refusal is
 * returned as a SystemError at the path, the way the write itself would fail.
 */
#include "platform/FileIdentity.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zab {

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  // Identical spellings count as one file without touching the disk; otherwise the file system
  // compares them, and any error, such as a missing file, reads as different.
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

SystemStatus CheckWritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};  // a new file: the folder decides
  // A folder, and a FIFO or a device too: the whole-file writer's rename would replace it.
  if (!S_ISREG(st.st_mode)) return SystemError{EISDIR, path};
  // A file with no write bit at all is refused even for root, whom faccessat would let through.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return SystemError{EACCES, path};
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    // The file vanished after the stat: it is treated as a new file.
    if (errno == ENOENT) return {};
    return SystemError{errno, path};
  }
  return {};
}

SystemStatus CheckCreatable(const std::string& path) {
  const size_t slash = LastSeparator(path);
  // "name" gives ".", "/name" gives "/", and "a/b" gives "a".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return SystemError{errno, path, true};
  if (!S_ISDIR(st.st_mode)) return SystemError{ENOTDIR, path, true};
  // Write and search permission on the folder are both needed to create the temporary file there;
  // failures are marked unopened.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return SystemError{errno, path, true};
  }
  return {};
}

}  // namespace zab
