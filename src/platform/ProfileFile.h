#pragma once
// Our private-profile (INI) layer for ZabCompiler.ini: sections in square brackets, key=value
// lines, names matched without regard to ASCII letter case, other lines left exactly as they were.

#include <cstdint>
#include <string>

#include "platform/SystemError.h"

namespace zab {

// Values come back cut to this many bytes, as the settings file has always been read.
constexpr size_t kProfileValueMax = 259;

// The value of section/key, or `defaultValue` when the file or the key is absent. Blanks around
// the value are dropped; a value longer than 259 bytes comes back cut to 259 bytes.
std::string ReadProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// The decimal number the value begins with (an optional sign, then digits; anything else reads as
// 0), or `defaultValue` when the key is absent. A number past 32 bits wraps, as the settings file
// has always been read.
int32_t ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                       int32_t defaultValue);

// Sets section/key to value, creating the file, the section and the key as needed and leaving
// every other line untouched. The file is replaced whole through a temporary file, so a failure
// never leaves half a settings file. An error when the file cannot be written.
SystemStatus WriteProfileString(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value);

}  // namespace zab
