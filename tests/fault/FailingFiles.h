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
  enum class Op {
    Any,
    Open,
    MakeTemp,
    WriteAt,
    ReadAt,
    ReadBack,
    Size,
    Truncate,
    Sync,
    Close,
    Rename,
    Remove,
    Mode,
    SetMode
  };

  FailingFiles(int failAt, bool sticky) : failAt_(failAt), sticky_(sticky) {}
  FailingFiles(Op op, int nth) : op_(op), failAt_(nth) {}

  std::string onlyNamed;

  SystemResult<int> Open(const std::string& path, int flags, unsigned mode) override {
    if (Fails(Op::Open, path)) return Failure(Op::Open, path);
    return Track(OutputFiles::Open(path, flags, mode), path);
  }
  SystemResult<int> MakeTemp(std::string& nameTemplate) override {
    if (Fails(Op::MakeTemp, nameTemplate)) return Failure(Op::MakeTemp, nameTemplate);
    return Track(OutputFiles::MakeTemp(nameTemplate), nameTemplate);
  }
  SystemStatus WriteAt(int fd, int64_t position, const uint8_t* data, size_t size) override {
    afterSync_ = false;
    if (!Fails(Op::WriteAt, NameOf(fd))) return OutputFiles::WriteAt(fd, position, data, size);
    (void)OutputFiles::WriteAt(fd, position, data, size / 2);
    return SystemError{ENOSPC};
  }
  SystemResult<int64_t> ReadAt(int fd, int64_t position, uint8_t* data, size_t size) override {
    const bool readBack = afterSync_;
    afterSync_ = false;
    if (Fails(Op::ReadAt, NameOf(fd))) return Failure(Op::ReadAt);
    SystemResult<int64_t> got = OutputFiles::ReadAt(fd, position, data, size);
    if (readBack && got.ok() && *got > 0 && Fails(Op::ReadBack, NameOf(fd))) data[0] ^= 0xFF;
    return got;
  }
  SystemResult<int64_t> Size(int fd) override {
    if (Fails(Op::Size, NameOf(fd))) return Failure(Op::Size);
    return OutputFiles::Size(fd);
  }
  SystemStatus Truncate(int fd, int64_t size) override {
    if (Fails(Op::Truncate, NameOf(fd))) return Failure(Op::Truncate);
    return OutputFiles::Truncate(fd, size);
  }
  SystemStatus Sync(int fd) override {
    if (Fails(Op::Sync, NameOf(fd))) return Failure(Op::Sync);
    SystemStatus synced = OutputFiles::Sync(fd);
    afterSync_ = synced.ok();
    return synced;
  }
  SystemStatus Close(int fd) override {
    // The descriptor is released either way, as close(2) does.
    const bool failed = Fails(Op::Close, NameOf(fd));
    names_.erase(fd);
    SystemStatus closed = OutputFiles::Close(fd);
    if (failed) return Failure(Op::Close);
    return closed;
  }
  SystemStatus Rename(const std::string& from, const std::string& to) override {
    if (Fails(Op::Rename, to)) return Failure(Op::Rename, to);
    return OutputFiles::Rename(from, to);
  }
  SystemStatus Remove(const std::string& path) override {
    if (Fails(Op::Remove, path)) return Failure(Op::Remove, path);
    return OutputFiles::Remove(path);
  }
  SystemResult<unsigned> Mode(const std::string& path) override {
    if (Fails(Op::Mode, path)) return Failure(Op::Mode, path);
    return OutputFiles::Mode(path);
  }
  SystemStatus SetMode(int fd, unsigned mode) override {
    if (Fails(Op::SetMode, NameOf(fd))) return Failure(Op::SetMode);
    return OutputFiles::SetMode(fd, mode);
  }

  int calls = 0;
  std::vector<std::string> log;  // the operations counted, in the order they were asked for

 private:
  static const char* Name(Op op) {
    static const char* const kNames[] = {"Any",      "Open",   "MakeTemp", "WriteAt", "ReadAt",
                                         "ReadBack", "Size",   "Truncate", "Sync",    "Close",
                                         "Rename",   "Remove", "Mode",     "SetMode"};
    return kNames[static_cast<int>(op)];
  }
  SystemResult<int> Track(SystemResult<int> fd, const std::string& path) {
    if (fd.ok()) names_[*fd] = path;
    return fd;
  }
  // What a chosen failure reports: EACCES for a rename chosen by its kind (a file another
  // program holds), EIO for everything else.
  SystemError Failure(Op op, const std::string& path = {}) const {
    return SystemError{(op == Op::Rename && op_ != Op::Any) ? EACCES : EIO, path};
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
    return calls == failAt_ || (sticky_ && failAt_ > 0 && calls > failAt_);
  }

  Op op_ = Op::Any;
  int failAt_;
  bool sticky_ = false;
  bool afterSync_ = false;
  std::map<int, std::string> names_;
};

}  // namespace zab::test
