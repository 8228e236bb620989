#include "platform/Files.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/Paths.h"

namespace zab {
namespace {

OutputFiles& RealFiles() {
  static OutputFiles files;
  return files;
}

OutputFiles* g_current = nullptr;

}  // namespace

OutputFiles& CurrentOutputFiles() { return g_current ? *g_current : RealFiles(); }

bool WriteVerified(OutputFiles& io, int fd, int64_t position, const uint8_t* data, size_t size) {
  if (!io.WriteAt(fd, position, data, size)) return false;
  if (!io.Sync(fd)) return false;
  std::vector<uint8_t> back(size);
  const int64_t got = io.ReadAt(fd, position, back.data(), back.size());
  if (got < 0) return false;
  if (static_cast<size_t>(got) != size || (size > 0 && std::memcmp(back.data(), data, size) != 0)) {
    errno = EIO;
    return false;
  }
  return true;
}

InputFile::InputFile(const std::string& path) {
  OutputFiles& io = RealFiles();
  unsigned mode = 0;
  if (!io.Mode(path, mode)) {
    error_ = errno ? errno : EIO;
    return;
  }
  fd_ = io.Open(path, O_RDONLY, 0);
  if (fd_ < 0) {
    error_ = errno ? errno : EIO;
  } else if (!io.Size(fd_, size_)) {
    error_ = errno ? errno : EIO;
    io.Close(fd_);
    fd_ = -1;
    errno = error_;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) RealFiles().Close(fd_);
}

int64_t InputFile::ReadAt(int64_t position, uint8_t* data, size_t size) {
  return RealFiles().ReadAt(fd_, position, data, size);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  InputFile file(path);
  if (!file.IsOpen()) return false;
  // Read to the end rather than to the size found at the start: the file may grow while it is
  // read.
  uint8_t chunk[64 * 1024];
  for (;;) {
    const int64_t got = file.ReadAt(static_cast<int64_t>(bytes.size()), chunk, sizeof chunk);
    if (got < 0) {
      bytes.clear();
      return false;
    }
    if (got == 0) return true;
    if (static_cast<size_t>(got) > limit - bytes.size()) {
      bytes.clear();
      errno = EFBIG;
      return false;
    }
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
  }
}

WholeFileResult ReplaceWholeFile(const std::string& path, std::string_view bytes, int& error) {
  return ReplaceWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                          error);
}

WholeFileResult ReplaceWholeFile(const std::string& path, const uint8_t* data, size_t size,
                                 int& error) {
  // The rename would replace a file that its owner keeps from being written: refuse, as an open
  // for writing would.
  if (const int refusal = WriteRefusal(path); refusal != 0) {
    error = refusal;
    return WholeFileResult::Failed;
  }
  OutputFiles& io = CurrentOutputFiles();
  unsigned mode = 0;
  if (!io.Mode(path, mode)) mode = NewFileMode();
  const size_t slash = LastSeparator(path);
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                     "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const int fd = io.MakeTemp(temp);
  if (fd < 0) {
    error = errno;
    return WholeFileResult::NotCreated;
  }
  bool ok = io.SetMode(fd, mode) && WriteVerified(io, fd, 0, data, size);
  error = ok ? 0 : errno;
  if (!io.Close(fd) && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !io.Rename(temp, path)) {
    ok = false;
    error = errno;
  }
  if (ok) return WholeFileResult::Written;
  io.Remove(temp);
  return WholeFileResult::Failed;
}

ScopedOutputFiles::ScopedOutputFiles(OutputFiles& files) : previous_(g_current) {
  g_current = &files;
}

ScopedOutputFiles::~ScopedOutputFiles() { g_current = previous_; }

}  // namespace zab
