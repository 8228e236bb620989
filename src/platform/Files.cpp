#include "platform/Files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// The temporary beside `path` that ReplaceWholeFile writes: ".NAME.XXXXXX", the six X made into
// letters and digits by MakeTemp.
constexpr char kTempMark[] = "XXXXXX";
constexpr size_t kTempMarkLength = sizeof kTempMark - 1;

std::string TemporaryTemplate(const std::string& path) {
  const size_t slash = LastSeparator(path);
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
         path.substr(slash == std::string::npos ? 0 : slash + 1) + "." + kTempMark;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + kTempMarkLength ||
      entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace

OutputFiles& CurrentOutputFiles() { return g_current ? *g_current : RealFiles(); }

bool WriteVerified(OutputFiles& io, int fd, int64_t position, const uint8_t* data, size_t size) {
  if (!io.WriteAt(fd, position, data, size)) return false;
  if (!io.Sync(fd)) return false;
  // Every byte is read back, a piece at a time through one small buffer: a copy of a whole
  // start-up image would cost a fresh buffer of its size (zeroed, then faulted in page by page)
  // for no better check, and the pieces stay in the processor's cache while they are compared.
  constexpr size_t kPiece = 256 * 1024;
  std::vector<uint8_t> back(std::min(size, kPiece));
  size_t done = 0;
  do {
    const size_t piece = std::min(size - done, kPiece);
    const int64_t got = io.ReadAt(fd, position + static_cast<int64_t>(done), back.data(), piece);
    if (got < 0) return false;
    if (static_cast<size_t>(got) != piece ||
        (piece > 0 && std::memcmp(back.data(), data + done, piece) != 0)) {
      errno = kReadBackDiffers;
      return false;
    }
    done += piece;
  } while (done < size);
  return true;
}

FileHandle FileHandle::OpenForPatch(const std::string& path) {
  OutputFiles& io = CurrentOutputFiles();
  return FileHandle(io, io.Open(path, O_RDWR, 0));
}

FileHandle FileHandle::CreateNew(const std::string& path) {
  OutputFiles& io = CurrentOutputFiles();
  return FileHandle(io, io.Open(path, O_WRONLY | O_CREAT | O_EXCL, NewFileMode()));
}

FileHandle::~FileHandle() {
  // Only a file whose every change was flushed and read back already, or is being given up, is
  // closed here: a failing close has nothing left to report.
  if (fd_ >= 0) io_->Close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : io_(other.io_), fd_(other.fd_) {
  other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) io_->Close(fd_);
    io_ = other.io_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileHandle::WriteAt(int64_t position, const uint8_t* data, size_t size) {
  return io_->WriteAt(fd_, position, data, size);
}

int64_t FileHandle::ReadAt(int64_t position, uint8_t* data, size_t size) {
  return io_->ReadAt(fd_, position, data, size);
}

bool FileHandle::Size(int64_t& size) { return io_->Size(fd_, size); }

bool FileHandle::Truncate(int64_t size) { return io_->Truncate(fd_, size); }

bool FileHandle::Sync() { return io_->Sync(fd_); }

bool FileHandle::WriteVerified(int64_t position, const uint8_t* data, size_t size) {
  return zab::WriteVerified(*io_, fd_, position, data, size);
}

std::string FileErrorText(int error) {
  if (error == kReadBackDiffers) return "the bytes read back differ from those written";
  return std::strerror(error ? error : EIO);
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
  std::string temp = TemporaryTemplate(path);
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

void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = LastSeparator(path);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return;
  for (const std::string& entry : FolderEntries(folder.empty() ? "." : folder)) {
    if (!IsTemporaryOf(entry, name)) continue;
    const std::string stale = folder + entry;
    std::error_code ec;
    // Only a plain file: a link or a folder of that name is nothing this tool made.
    const auto status = std::filesystem::symlink_status(FsPath(stale), ec);
    if (ec || !std::filesystem::is_regular_file(status)) continue;
    CurrentOutputFiles().Remove(stale);
  }
}

std::string FollowLinks(const std::string& path) {
  std::filesystem::path at = FsPath(path);
  bool followed = false;
  // A loop of links ends as the system ends it: after a bounded number of steps.
  for (int step = 0; step < 40; ++step) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec)) || ec) break;
    const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
    followed = true;
  }
  return followed ? FsText(at) : path;
}

ScopedOutputFiles::ScopedOutputFiles(OutputFiles& files) : previous_(g_current) {
  g_current = &files;
}

ScopedOutputFiles::~ScopedOutputFiles() { g_current = previous_; }

}  // namespace zab
