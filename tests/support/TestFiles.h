#pragma once
// Real files in a temporary folder that is removed with the object.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zab::test {

using Bytes = std::vector<uint8_t>;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const Bytes& bytes);
std::string ReadText(const std::string& path);
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// The names of the entries of a folder.
std::set<std::string> Entries(const std::string& folder);

// Runs a command line (through the shell; on Windows directly); returns its exit status and fills
// out/err.
int RunCommand(const std::string& commandLine, std::string* out = nullptr,
               std::string* err = nullptr);
// The same, started in `folder` as its current folder.
int RunCommandIn(const std::string& folder, const std::string& commandLine,
                 std::string* out = nullptr, std::string* err = nullptr);

// Whether the system's file names ignore letter case (Windows), so that a called file named in
// another case is found as written.
#ifdef _WIN32
constexpr bool kFileNamesIgnoreCase = true;
#else
constexpr bool kFileNamesIgnoreCase = false;
#endif

// Quotes an argument for the shell (on Windows, for the C runtime's argument parser).
std::string ShellQuote(const std::string& arg);

// Little-endian 32-bit value as 4 bytes, for expectations written out by hand.
inline Bytes LE32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Concatenation of byte pieces.
Bytes Concat(std::initializer_list<Bytes> pieces);

}  // namespace zab::test
