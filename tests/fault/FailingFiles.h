#pragma once
// The one file layer for fault injection: real files, except that one chosen operation fails.
// Used through ScopedOutputFiles by every writer's fault tests (image writer, resolver,
// REMOTE.LOG, settings). Two ways to choose the failure:
//   FailingFiles(n, sticky)      the n-th operation of any kind (counting every call from 1), and
//                                with `sticky` every later one too, as when a card is pulled out;
//   FailingFiles(Op::Sync, n)    the n-th call of one kind of operation.
// With `onlyNamed` set, only operations on files whose name holds it count and can fail (a
// temporary file beside it is named after it), so a test can aim at STARTUP.BIN while the
// settings file is written as usual. A failing write leaves half of its bytes behind first; a
// failing read-back (a read after a flush) returns altered bytes.

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace zab::test {

class FailingFiles : public OutputFiles {
 public:
  enum class Op { Any, Open, MakeTemp, WriteAt, ReadAt, ReadBack, Size, Truncate, Sync, Close,
                  Rename, Remove, Mode, SetMode };

  FailingFiles(int failAt, bool sticky) : failAt_(failAt), sticky_(sticky) {}
  FailingFiles(Op op, int nth) : op_(op), failAt_(nth) {}

  std::string onlyNamed;

  int Open(const std::string& path, int flags, unsigned mode) override {
    if (Fails(Op::Open, path)) return -1;
    return Track(OutputFiles::Open(path, flags, mode), path);
  }
  int MakeTemp(std::string& nameTemplate) override {
    if (Fails(Op::MakeTemp, nameTemplate)) return -1;
    return Track(OutputFiles::MakeTemp(nameTemplate), nameTemplate);
  }
  bool WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) override {
    afterSync_ = false;
    if (!Fails(Op::WriteAt, NameOf(fd))) return OutputFiles::WriteAt(fd, position, data, size);
    OutputFiles::WriteAt(fd, position, data, size / 2);
    errno = ENOSPC;
    return false;
  }
  int64_t ReadAt(int fd, int64_t position, uint8_t* data, size_t size) override {
    const bool readBack = afterSync_;
    afterSync_ = false;
    if (Fails(Op::ReadAt, NameOf(fd))) return -1;
    const int64_t got = OutputFiles::ReadAt(fd, position, data, size);
    if (readBack && got > 0 && Fails(Op::ReadBack, NameOf(fd))) data[0] ^= 0xFF;
    return got;
  }
  bool Size(int fd, int64_t& size) override {
    return !Fails(Op::Size, NameOf(fd)) && OutputFiles::Size(fd, size);
  }
  bool Truncate(int fd, int64_t size) override {
    return !Fails(Op::Truncate, NameOf(fd)) && OutputFiles::Truncate(fd, size);
  }
  bool Sync(int fd) override {
    if (Fails(Op::Sync, NameOf(fd))) return false;
    afterSync_ = OutputFiles::Sync(fd);
    return afterSync_;
  }
  bool Close(int fd) override {
    // The descriptor is released either way, as close(2) does.
    const bool failed = Fails(Op::Close, NameOf(fd));
    names_.erase(fd);
    return OutputFiles::Close(fd) && !failed;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Fails(Op::Rename, to) && OutputFiles::Rename(from, to);
  }
  bool Remove(const std::string& path) override {
    return !Fails(Op::Remove, path) && OutputFiles::Remove(path);
  }
  bool Mode(const std::string& path, unsigned& mode) override {
    return !Fails(Op::Mode, path) && OutputFiles::Mode(path, mode);
  }
  bool SetMode(int fd, unsigned mode) override {
    return !Fails(Op::SetMode, NameOf(fd)) && OutputFiles::SetMode(fd, mode);
  }

  int calls = 0;
  std::vector<std::string> log;  // the operations counted, in the order they were asked for

 private:
  static const char* Name(Op op) {
    static const char* const kNames[] = {"Any",  "Open",     "MakeTemp", "WriteAt", "ReadAt",
                                         "ReadBack", "Size", "Truncate", "Sync",    "Close",
                                         "Rename", "Remove", "Mode",     "SetMode"};
    return kNames[static_cast<int>(op)];
  }
  int Track(int fd, const std::string& path) {
    if (fd >= 0) names_[fd] = path;
    return fd;
  }
  std::string NameOf(int fd) const {
    const auto it = names_.find(fd);
    return it == names_.end() ? std::string() : it->second;
  }
  bool Fails(Op op, const std::string& path) {
    if (!onlyNamed.empty() && path.find(onlyNamed) == std::string::npos) return false;
    if (op_ != Op::Any && op != op_) return false;
    // A read-back is counted as the read it is; only a chosen ReadBack counts it again.
    if (op == Op::ReadBack && op_ != Op::ReadBack) return false;
    ++calls;
    log.push_back(Name(op));
    const bool fails = calls == failAt_ || (sticky_ && failAt_ > 0 && calls > failAt_);
    if (fails && op != Op::WriteAt) errno = (op == Op::Rename && op_ != Op::Any) ? EACCES : EIO;
    return fails;
  }

  Op op_ = Op::Any;
  int failAt_;
  bool sticky_ = false;
  bool afterSync_ = false;
  std::map<int, std::string> names_;
};

}  // namespace zab::test
