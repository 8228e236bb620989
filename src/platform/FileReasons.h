#pragma once
// The system's reason for a failure with a file, as one phrase for the line under a message: the
// one place where the system's words for an error number are had.

#include <string>

namespace zab {

// The words for an errno value (0 counts as EIO), kReadBackDiffers of platform/Files.h included.
std::string FileErrorText(int error);

// The system's text for `error` (errno) met at `path`. The file layer refuses every path that is
// no regular file with EISDIR; for one that is no folder either (a FIFO, a device) the phrase is
// "Not a regular file" rather than the system's "Is a directory"; every other value reads as
// FileErrorText(error).
std::string FileErrorText(const std::string& path, int error);

}  // namespace zab
