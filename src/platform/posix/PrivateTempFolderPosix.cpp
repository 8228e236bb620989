// A private temporary folder on POSIX systems: mkdtemp makes it exclusively, with mode 0700.
#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace zab {

PrivateTempFolder::PrivateTempFolder(const std::string& parent, const std::string& prefix) {
  std::string name = parent;
  if (!name.empty() && !IsPathSeparator(name.back())) name += '/';
  name += prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    error_ = LastSystemError(parent);
    error_.unopened = true;
    return;
  }
  path_ = name + "/";
}

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;  // nothing more can be done about a folder that stays
  std::filesystem::remove_all(FsPath(path_), ignored);
}

}  // namespace zab
