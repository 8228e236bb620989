#include "platform/Files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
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

SystemStatus WriteVerified(OutputFiles& io, int fd, int64_t position, const uint8_t* data,
                           size_t size) {
  if (SystemStatus written = io.WriteAt(fd, position, data, size); !written.ok()) return written;
  if (SystemStatus synced = io.Sync(fd); !synced.ok()) return synced;
  // Every byte is read back, a piece at a time through one small buffer: a copy of a whole
  // start-up image would cost a fresh buffer of its size (zeroed, then faulted in page by page)
  // for no better check, and the pieces stay in the processor's cache while they are compared.
  constexpr size_t kPiece = 256 * 1024;
  std::vector<uint8_t> back(std::min(size, kPiece));
  size_t done = 0;
  do {
    const size_t piece = std::min(size - done, kPiece);
    const SystemResult<int64_t> got =
        io.ReadAt(fd, position + static_cast<int64_t>(done), back.data(), piece);
    if (!got.ok()) return got.error();
    if (static_cast<size_t>(*got) != piece ||
        (piece > 0 && std::memcmp(back.data(), data + done, piece) != 0)) {
      return SystemError{kReadBackDiffers};
    }
    done += piece;
  } while (done < size);
  return {};
}

SystemResult<FileHandle> FileHandle::OpenForPatch(const std::string& path) {
  OutputFiles& io = CurrentOutputFiles();
  const SystemResult<int> fd = io.Open(path, O_RDWR, 0);
  if (!fd.ok()) return fd.error().MetAt(path, true);
  return FileHandle(io, *fd, path);
}

SystemResult<FileHandle> FileHandle::CreateNew(const std::string& path) {
  OutputFiles& io = CurrentOutputFiles();
  const SystemResult<int> fd = io.Open(path, O_WRONLY | O_CREAT | O_EXCL, NewFileMode());
  if (!fd.ok()) return fd.error().MetAt(path, true);
  return FileHandle(io, *fd, path);
}

FileHandle::~FileHandle() {
  // Only a file whose every change was flushed and read back already, or is being given up, is
  // closed here: a failing close has nothing left to report.
  if (fd_ >= 0) (void)io_->Close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : io_(other.io_), fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) (void)io_->Close(fd_);
    io_ = other.io_;
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

SystemError FileHandle::Named(SystemError error) const {
  error.path = path_;
  return error;
}

SystemStatus FileHandle::WriteAt(int64_t position, const uint8_t* data, size_t size) {
  SystemStatus done = io_->WriteAt(fd_, position, data, size);
  if (!done.ok()) return Named(done.error());
  return done;
}

SystemResult<int64_t> FileHandle::ReadAt(int64_t position, uint8_t* data, size_t size) {
  SystemResult<int64_t> got = io_->ReadAt(fd_, position, data, size);
  if (!got.ok()) return Named(got.error());
  return got;
}

SystemResult<int64_t> FileHandle::Size() {
  SystemResult<int64_t> size = io_->Size(fd_);
  if (!size.ok()) return Named(size.error());
  return size;
}

SystemStatus FileHandle::Truncate(int64_t size) {
  SystemStatus done = io_->Truncate(fd_, size);
  if (!done.ok()) return Named(done.error());
  return done;
}

SystemStatus FileHandle::Sync() {
  SystemStatus done = io_->Sync(fd_);
  if (!done.ok()) return Named(done.error());
  return done;
}

SystemStatus FileHandle::WriteVerified(int64_t position, const uint8_t* data, size_t size) {
  SystemStatus done = zab::WriteVerified(*io_, fd_, position, data, size);
  if (!done.ok()) return Named(done.error());
  return done;
}

InputFile::InputFile(const std::string& path) : path_(path) {
  OutputFiles& io = RealFiles();
  auto failed = [&](SystemError error) {
    error.path = path;
    error.unopened = true;
    error_ = std::move(error);
  };
  if (const SystemResult<unsigned> mode = io.Mode(path); !mode.ok()) {
    failed(mode.error());
    return;
  }
  const SystemResult<int> fd = io.Open(path, O_RDONLY, 0);
  if (!fd.ok()) {
    failed(fd.error());
    return;
  }
  const SystemResult<int64_t> size = io.Size(*fd);
  if (!size.ok()) {
    (void)io.Close(*fd);
    failed(size.error());
    return;
  }
  fd_ = *fd;
  size_ = *size;
}

InputFile::~InputFile() {
  if (fd_ >= 0) (void)RealFiles().Close(fd_);
}

SystemResult<int64_t> InputFile::ReadAt(int64_t position, uint8_t* data, size_t size) {
  SystemResult<int64_t> got = RealFiles().ReadAt(fd_, position, data, size);
  if (!got.ok()) return got.error().MetAt(path_);
  return got;
}

SystemResult<std::string> ReadWholeFile(const std::string& path, size_t limit) {
  InputFile file(path);
  if (!file.IsOpen()) return file.Error();
  std::string bytes;
  // Read to the end rather than to the size found at the start: the file may grow while it is
  // read.
  uint8_t chunk[64 * 1024];
  for (;;) {
    const SystemResult<int64_t> got =
        file.ReadAt(static_cast<int64_t>(bytes.size()), chunk, sizeof chunk);
    if (!got.ok()) return got.error();
    if (*got == 0) return bytes;
    if (static_cast<size_t>(*got) > limit - bytes.size()) return SystemError{EFBIG, path};
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(*got));
  }
}

SystemStatus ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  return ReplaceWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

SystemStatus ReplaceWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  // The rename would replace a file that its owner keeps from being written: refuse, as an open
  // for writing would.
  if (SystemStatus writable = CheckWritable(path); !writable.ok()) return writable;
  OutputFiles& io = CurrentOutputFiles();
  const SystemResult<unsigned> oldMode = io.Mode(path);
  const unsigned mode = oldMode.ok() ? *oldMode : NewFileMode();
  std::string temp = TemporaryTemplate(path);
  const SystemResult<int> fd = io.MakeTemp(temp);
  if (!fd.ok()) return fd.error().MetAt(path, true);
  SystemStatus done = io.SetMode(*fd, mode);
  if (done.ok()) done = WriteVerified(io, *fd, 0, data, size);
  if (SystemStatus closed = io.Close(*fd); !closed.ok() && done.ok()) done = closed;
  if (done.ok()) done = io.Rename(temp, path);
  if (done.ok()) return done;
  (void)io.Remove(temp);
  return done.error().MetAt(path);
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
    (void)CurrentOutputFiles().Remove(stale);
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
