#pragma once
// An exclusive lock on a start-up image, taken by every writer of it (the window, zabc, restore)
// for the whole of one change: lookup, backup and patch. The system gives it up when the process
// ends, however it ends, so a killed writer never leaves the image locked. The lock does not keep
// anyone from reading the file, nor from writing it through another handle: it only keeps two
// writers that both take it from running at once.

#include <string>

#include "platform/SystemError.h"

namespace zab {

class ImageLock {
 public:
  enum class Result {
    Locked,  // held from now on, until Release, destruction or the end of the process
    Busy,    // another writer holds it (in this process too, through another ImageLock)
  };

  ImageLock() = default;
  ~ImageLock() { Release(); }
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;

  // Tries once, without waiting. A file replaced by a rename while the lock was being taken (a
  // restore) is let go and the file now at `path` is locked instead, so a lock that is held
  // always belongs to the file that `path` names. An error when the file cannot be opened to be
  // locked (missing, a folder, no permission).
  SystemResult<Result> TryLock(const std::string& path);
  bool Held() const;
  void Release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace zab
