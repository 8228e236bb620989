#pragma once
// UTF-8 (the paths and texts inside the tool) to UTF-16 (the Windows system calls) and back.
// Bytes that are not UTF-8 become U+FFFD, so such a name simply is not found.

#include <string>

#include "platform/SystemError.h"

namespace zab::win {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
std::string Narrow(const wchar_t* wide, size_t length);

// The last system error as an errno value, for callers that report errno.
int ErrnoFromLastError();

// The last system error met at `path`: its errno value, and its own code for the class of the
// reason (SystemError::systemCode).
SystemError LastError(std::string path = {}, bool unopened = false);

}  // namespace zab::win
