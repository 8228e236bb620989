#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/Ascii.h"

namespace zab {

std::string ExecutableDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return FolderOf(exe.string());
}

std::string TempDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Backslashes that are separators of their own become "/"; a 0x5C inside a double-byte
// character stays as it is.
std::string NativeSeparators(const std::string& name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(out[i]);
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
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
      const std::string entryName = entry.path().filename().string();
      if (EqualsNoCase(entryName, base) && entry.is_regular_file(ec)) {
        return dir.empty() ? entryName : JoinPath(dir, entryName);
      }
    }
  }
  return written;
}

}  // namespace zab
