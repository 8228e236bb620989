#pragma once
// How everything in platform/ fails: a SystemError (the system's error number and the file it was
// met at), alone for an operation that gives nothing back, or in place of the value of one that
// does. The layers above turn it into a Diagnostic (base/Diagnostic.h), where the system's words
// for it are put into the message's text in one place.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace zab {

struct SystemError {
  SystemError() = default;
  explicit SystemError(int code_, std::string path_ = {}, bool unopened_ = false)
      : code(code_), path(std::move(path_)), unopened(unopened_) {}

  int code = 0;      // an errno value (0 reads as EIO), or kReadBackDiffers of platform/Files.h
  std::string path;  // the file or folder it was met at; empty where none is known
  // Nothing was opened or made: the file (or the temporary beside it that a whole-file write
  // makes) could not be created or opened, so the step failed before any byte was written.
  bool unopened = false;
  // The system's own error code where it has one finer than errno (Windows: GetLastError's, which
  // tells a file held open by another program from one that may not be written, both EACCES);
  // 0 where none is known. Only the class of the reason reads it (ClassOfFileError of
  // platform/FileReasons.h); the words for `code` stay as they are.
  long systemCode = 0;

  // The same error (its errno value and the system's code) met at `at`.
  SystemError MetAt(std::string at, bool unopenedThere = false) const {
    SystemError moved = *this;
    moved.path = std::move(at);
    moved.unopened = unopenedThere;
    return moved;
  }

  // The system's words for `code` met at `path` (FileErrorText of platform/FileReasons.h).
  std::string Text() const;
};

// errno as it is now (EIO when it is 0), met at `path`.
SystemError LastSystemError(std::string path = {});

// The value of an operation, or why it could not be had. No conversion to bool, so that it is
// never read the wrong way round.
template <class T>
class [[nodiscard]] SystemResult {
 public:
  SystemResult(T value) : value_(std::move(value)) {}            // NOLINT: implicit
  SystemResult(SystemError error) : error_(std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return value_.has_value(); }
  const SystemError& error() const {
    assert(!ok());
    return error_;
  }
  // Checked: a result that holds no value throws std::bad_optional_access.
  T& value() { return value_.value(); }
  const T& value() const { return value_.value(); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }

 private:
  std::optional<T> value_;
  SystemError error_;
};

// An operation that gives nothing back: done, or why not.
template <>
class [[nodiscard]] SystemResult<void> {
 public:
  SystemResult() = default;
  SystemResult(SystemError error) : error_(std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return !error_.has_value(); }
  const SystemError& error() const {
    assert(!ok());
    return *error_;
  }

 private:
  std::optional<SystemError> error_;
};

using SystemStatus = SystemResult<void>;

}  // namespace zab
