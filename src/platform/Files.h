#pragma once
// The file operations of every writer (the image writer, the backups, the resolver's ZM4 file, the
// settings file, REMOTE.LOG), behind one small seam: the real ones by default, a replacement
// while a ScopedOutputFiles lives (tests use it to make any single step fail).
// Every operation that can fail gives a SystemError (platform/SystemError.h) when it does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SystemError.h"

namespace zab {

class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // POSIX open(2) flags and mode; the file descriptor.
  virtual SystemResult<int> Open(const std::string& path, int flags, unsigned mode);
  // mkstemp(3) on a name ending in "XXXXXX", which receives the name made; the descriptor.
  virtual SystemResult<int> MakeTemp(std::string& nameTemplate);
  // Writes all `size` bytes at `position`.
  virtual SystemStatus WriteAt(int fd, int64_t position, const uint8_t* data, size_t size);
  // Reads up to `size` bytes at `position`; the number read (fewer at the end).
  virtual SystemResult<int64_t> ReadAt(int fd, int64_t position, uint8_t* data, size_t size);
  virtual SystemResult<int64_t> Size(int fd);
  virtual SystemStatus Truncate(int fd, int64_t size);
  virtual SystemStatus Sync(int fd);
  virtual SystemStatus Close(int fd);
  virtual SystemStatus Rename(const std::string& from, const std::string& to);
  virtual SystemStatus Remove(const std::string& path);
  // The permission bits of an existing regular file; EISDIR for a folder or another special file.
  virtual SystemResult<unsigned> Mode(const std::string& path);
  virtual SystemStatus SetMode(int fd, unsigned mode);
};

// An open file of the operations in force (CurrentOutputFiles when it was opened), closed when
// the handle goes: no road out of a writer has to remember to close it. The operations are those
// of OutputFiles on this file, for an open handle only.
class FileHandle {
 public:
  FileHandle() = default;
  // Opens an existing file to change bytes of it in place (and its length): it is neither made
  // when missing nor cut. The error is marked `unopened`.
  static SystemResult<FileHandle> OpenForPatch(const std::string& path);
  // Makes a new, empty file at `path` only when nothing has that name yet (EEXIST otherwise): a
  // name claimed by one writer is never taken by another. The error is marked `unopened`.
  static SystemResult<FileHandle> CreateNew(const std::string& path);

  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The file it was opened on, which each of its failures names.
  const std::string& path() const { return path_; }

  SystemStatus WriteAt(int64_t position, const uint8_t* data, size_t size);
  SystemResult<int64_t> ReadAt(int64_t position, uint8_t* data, size_t size);
  SystemResult<int64_t> Size();
  SystemStatus Truncate(int64_t size);
  SystemStatus Sync();
  // WriteVerified on this file.
  SystemStatus WriteVerified(int64_t position, const uint8_t* data, size_t size);

 private:
  FileHandle(OutputFiles& io, int fd, std::string path)
      : io_(&io), fd_(fd), path_(std::move(path)) {}
  SystemError Named(SystemError error) const;

  OutputFiles* io_ = nullptr;
  int fd_ = -1;
  std::string path_;
};

// The permission bits a new file gets (read and write for all, less the umask on POSIX systems).
unsigned NewFileMode();

// The operations in force.
OutputFiles& CurrentOutputFiles();

// Writes `size` bytes at `position`, flushes them to the disk and reads them back to compare
// (kReadBackDiffers when what came back differs).
SystemStatus WriteVerified(OutputFiles& io, int fd, int64_t position, const uint8_t* data,
                           size_t size);

// The errno-style value of a write whose bytes, read back after the flush, differ from those
// written: no system error says that (most often another program wrote there meanwhile), and
// "Input/output error" would send the user looking at the hardware.
constexpr int kReadBackDiffers = 0x5A42;

// A regular file opened for reading, with the real operations (no replacement applies): what the
// compiler and the start-up image lookup read from. Folders and other special files do not open.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False when the file could not be opened or is not a regular file.
  bool IsOpen() const { return fd_ >= 0; }
  // Why it is not open (EISDIR for a folder or another special file); only when it is not.
  const SystemError& Error() const { return error_; }
  // The size when it was opened.
  int64_t Size() const { return size_; }
  // Reads up to `size` bytes at `position`; the number read (fewer at the end).
  SystemResult<int64_t> ReadAt(int64_t position, uint8_t* data, size_t size);

 private:
  std::string path_;
  int fd_ = -1;
  int64_t size_ = 0;
  SystemError error_;
};

// The whole of a regular file, read as bytes. An error when it cannot be opened, is not a
// regular file (a folder or another special file does not open), is longer than `limit` bytes
// (EFBIG) or a read fails.
SystemResult<std::string> ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// Makes `data` the whole content of `path` without ever leaving half a file: the bytes go to a
// temporary file beside it (with the old file's permissions, or a new file's), are flushed and
// read back, and only then renamed over the old file. An error marked `unopened` when no
// temporary file could be made there (a missing or read-only folder); unmarked when the old file
// may not be written (see CheckWritable) or a later step failed. Either way the old file is as
// it was and no temporary is left (unless removing it failed too). The error names `path`.
SystemStatus ReplaceWholeFile(const std::string& path, const uint8_t* data, size_t size);
SystemStatus ReplaceWholeFile(const std::string& path, std::string_view bytes);

// Removes what ReplaceWholeFile left beside `path` when the process was killed in the middle:
// regular files named exactly like its temporaries for that name ("." + name + "." + six letters
// or digits), nothing else. Only for a caller that holds the lock every writer of `path` takes
// (ImageLock), so that no other writer's temporary can be in the middle of its work.
void RemoveStaleTemporaries(const std::string& path);

// The file that `path` leads to through symbolic links (relative ones read from the link's
// folder); `path` itself when it is no link. A file replaced whole is the one the link names,
// so that the link stays a link.
std::string FollowLinks(const std::string& path);

// Puts `files` in force for its lifetime.
class ScopedOutputFiles {
 public:
  explicit ScopedOutputFiles(OutputFiles& files);
  ~ScopedOutputFiles();
  ScopedOutputFiles(const ScopedOutputFiles&) = delete;
  ScopedOutputFiles& operator=(const ScopedOutputFiles&) = delete;

 private:
  OutputFiles* previous_;
};

}  // namespace zab
