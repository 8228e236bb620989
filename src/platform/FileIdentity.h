#pragma once
// Whether two names lead to one file, and whether a file may be written over. Both are asked
// before anything is written, so that a refusal leaves every file as it was.

#include <string>

#include "platform/SystemError.h"

namespace zab {

// True when `a` and `b` name the same file: the same text, or one file reached through a
// symbolic link, a hard link, "..", or another spelling of the folder. False when either is missing.
bool IsSameFile(const std::string& a, const std::string& b);

// Done when `path` may be written over (or does not exist yet); otherwise the error an open for
// writing would meet (EACCES for a file without write permission, EISDIR for a folder or another
// file that is no regular file: a FIFO, a device, which a whole-file write would replace). A file
// whose permission bits allow nobody to write it is refused even for the superuser, who could
// otherwise replace it: the owner marked it read-only on purpose.
SystemStatus CheckWritable(const std::string& path);

// Done when a new file can be made beside `path` (as a whole-file write makes its temporary file
// there); otherwise the error that would meet: ENOENT for a missing folder, ENOTDIR when a part
// of the folder's path is a file, EACCES for a folder that may not be written. Marked `unopened`.
SystemStatus CheckCreatable(const std::string& path);

}  // namespace zab
