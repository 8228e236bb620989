#pragma once
// The programs every front end must compile to the same bytes: the examples and the generated
// programs under tests/fixtures/same-bytes, with the images the Linux build wrote for them, checked
// in. The command line's test and the Win32 window's test both compile exactly these.
// Needs ZAB_FIXTURES_DIR and ZAB_EXAMPLES_DIR, as the test targets that use it define them.

#include <string>

#include "platform/Paths.h"
#include "support/TestFiles.h"

namespace zab::test {

struct SameBytesCase {
  const char* program;  // the main program, in the folder CopySameBytesPrograms fills
  const char* image;    // its image under the fixtures' expected/ folder
};

inline constexpr SameBytesCase kSameBytesCases[] = {
    {"wave.ZM4", "wave.BIN"}, {"walk_named.ZM4", "walk_named.BIN"},
    {"GEN1.ZM4", "GEN1.BIN"}, {"GEN2.ZM4", "GEN2.BIN"},
    {"GEN3.ZM4", "GEN3.BIN"}, {"GEN4.ZM4", "GEN4.BIN"},
    {"GEN5.ZM4", "GEN5.BIN"}, {"GEN6.ZM4", "GEN6.BIN"},
};

// Copies the programs and every file they call into `folder` (which exists).
inline void CopySameBytesPrograms(const std::string& folder) {
  const std::string fixtures = std::string(ZAB_FIXTURES_DIR) + "/same-bytes";
  const auto copy = [&folder](const std::string& from, const char* name) {
    WriteBytes(JoinPath(folder, name), ReadBytes(JoinPath(from, name)));
  };
  for (const char* name : {"GEN1.ZM4", "GEN2.ZM4", "GEN3.ZM4", "GEN4.ZM4", "GEN5.ZM4", "GEN6.ZM4",
                           "Sub.ZM4", "ループ.ZM4"}) {
    copy(fixtures, name);
  }
  for (const char* name : {"wave.ZM4", "wave_arm.ZM4", "walk_named.ZM4"}) {
    copy(ZAB_EXAMPLES_DIR, name);
  }
}

// The image the Linux build wrote for `c`.
inline Bytes SameBytesExpected(const SameBytesCase& c) {
  return ReadBytes(std::string(ZAB_FIXTURES_DIR) + "/same-bytes/expected/" + c.image);
}

}  // namespace zab::test
