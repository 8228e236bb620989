// POSIX systems report a file's failure in errno alone: there is no finer system code to sort.
#include "platform/FileReasons.h"

namespace zab {

std::optional<FileErrorClass> ClassOfSystemCode(long) { return std::nullopt; }

}  // namespace zab
