#pragma once
// A file layer for fault injection: real files, except that one chosen operation fails. Used
// through ScopedOutputFiles by every writer's fault tests (image writer, resolver, REMOTE.LOG).

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace zab::test {

// Real files; the operation with number `failAt` (counting every call from 1) fails, and with
// `sticky` every later one too, as when a card is pulled out. A failing write leaves half of its
// bytes behind first.
class FailingFiles : public OutputFiles {
 public:
  FailingFiles(int failAt, bool sticky) : failAt_(failAt), sticky_(sticky) {}

  int Open(const std::string& path, int flags, unsigned mode) override {
    return Fails("Open") ? -1 : OutputFiles::Open(path, flags, mode);
  }
  int MakeTemp(std::string& nameTemplate) override {
    return Fails("MakeTemp") ? -1 : OutputFiles::MakeTemp(nameTemplate);
  }
  bool WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) override {
    if (!Fails("WriteAt")) return OutputFiles::WriteAt(fd, position, data, size);
    OutputFiles::WriteAt(fd, position, data, size / 2);
    errno = ENOSPC;
    return false;
  }
  int64_t ReadAt(int fd, int64_t position, uint8_t* data, size_t size) override {
    return Fails("ReadAt") ? -1 : OutputFiles::ReadAt(fd, position, data, size);
  }
  bool Size(int fd, int64_t& size) override { return !Fails("Size") && OutputFiles::Size(fd, size); }
  bool Truncate(int fd, int64_t size) override {
    return !Fails("Truncate") && OutputFiles::Truncate(fd, size);
  }
  bool Sync(int fd) override { return !Fails("Sync") && OutputFiles::Sync(fd); }
  bool Close(int fd) override {
    // The descriptor is released either way, as close(2) does.
    const bool failed = Fails("Close");
    return OutputFiles::Close(fd) && !failed;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Fails("Rename") && OutputFiles::Rename(from, to);
  }
  bool Remove(const std::string& path) override {
    return !Fails("Remove") && OutputFiles::Remove(path);
  }
  bool Mode(const std::string& path, unsigned& mode) override {
    return !Fails("Mode") && OutputFiles::Mode(path, mode);
  }
  bool SetMode(int fd, unsigned mode) override {
    return !Fails("SetMode") && OutputFiles::SetMode(fd, mode);
  }

  int calls = 0;
  std::vector<std::string> log;  // the operations in the order they were asked for

 private:
  bool Fails(const char* operation) {
    ++calls;
    log.push_back(operation);
    const bool fails = calls == failAt_ || (sticky_ && failAt_ > 0 && calls > failAt_);
    if (fails) errno = EIO;
    return fails;
  }
  int failAt_;
  bool sticky_;
};

}  // namespace zab::test
