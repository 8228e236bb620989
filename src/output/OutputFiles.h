#pragma once
// The file operations the image writer uses, behind one small seam: the real ones by default,
// a replacement while a ScopedOutputFiles lives (tests use it to make any single step fail).
// Every operation returns false (or -1) with errno set when it fails.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zab {

class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // POSIX open(2) flags and mode; the file descriptor or -1.
  virtual int Open(const std::string& path, int flags, unsigned mode);
  // mkstemp(3) on a name ending in "XXXXXX", which receives the name made; the descriptor or -1.
  virtual int MakeTemp(std::string& nameTemplate);
  // Writes all `size` bytes at `position`.
  virtual bool WriteAt(int fd, int64_t position, const uint8_t* data, size_t size);
  // Reads up to `size` bytes at `position`; the number read (fewer at the end) or -1.
  virtual int64_t ReadAt(int fd, int64_t position, uint8_t* data, size_t size);
  virtual bool Size(int fd, int64_t& size);
  virtual bool Truncate(int fd, int64_t size);
  virtual bool Sync(int fd);
  virtual bool Close(int fd);
  virtual bool Rename(const std::string& from, const std::string& to);
  virtual bool Remove(const std::string& path);
  // The permission bits of an existing file; false when there is none.
  virtual bool Mode(const std::string& path, unsigned& mode);
  virtual bool SetMode(int fd, unsigned mode);
};

// The operations in force.
OutputFiles& CurrentOutputFiles();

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
