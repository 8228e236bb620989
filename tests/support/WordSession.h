#pragma once
// The session both windows' tests play through a user's folder: MAIN.ZM4 calls SUB.ZM4 and is
// written into a card's STARTUP.BIN for recognition word 300 (ハロー in the word list), whose area
// is too small, so the program is appended. The images before and after are written out here
// once, by hand, from the image format's numbers.

#include <algorithm>
#include <string>

#include "support/TestFiles.h"

namespace zab::test {

inline constexpr char kWordSessionMain[] = "<call filename=\"SUB.ZM4\">\r\n";
inline constexpr char kWordSessionSub[] = "<jump adr=\"0\">\r\n";
// The recognition words in code page 932: ハロー is word 300.
inline constexpr char kWordSessionWordList[] =
    "flags,word,a,b,number,c,d\r\n,\x83\x6E\x83\x8D\x81\x5B,x,y,300,z,w\r\n";

// Word 300 dispatches at 0x28000 to T = 0x29000, whose call (operand at D = 0x2900B) reaches an
// area at R = 0x2A000 whose header offers 4 bytes; the file is 0x2B000 bytes long.
inline Bytes WordSessionStartupImage() {
  Bytes image(0x2B000, 0);
  const auto put = [&image](size_t pos, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(pos));
  };
  put(0x28000 - 8, Concat({{0xC4}, LE32(300), {0xD1, 0xD9, 0xE0}, LE32(0x29000)}));
  put(0x29000 + 10, Concat({{0x82}, LE32(0x2A000)}));
  put(0x2A000, Concat({{0x81}, LE32(0x2A009), LE32(4)}));
  return image;
}

// The image after the write. The program: main calls the file at 6, whose jump to itself is
// relocated with it. It does not fit the 4 bytes, so it is appended at L = 0x2B000 and the
// dispatch call points there.
inline Bytes WordSessionStartupImageWritten() {
  Bytes expected = WordSessionStartupImage();
  std::copy_n(LE32(0x2B000).begin(), 4, expected.begin() + 0x2900B);
  return Concat({expected,
                 {0x81},
                 LE32(0x2B009),
                 LE32(12 + 256),
                 {0x82},
                 LE32(0x2B009 + 6),
                 {0x83},
                 {0x81},
                 LE32(0x2B009 + 6),
                 {0x83},
                 Bytes(256, 0)});
}

// MAIN.ZM4, SUB.ZM4 and the card's STARTUP.BIN in `folder` (which exists).
inline void LayOutWordSession(const std::string& folder) {
  WriteFile(folder + "/MAIN.ZM4", kWordSessionMain);
  WriteFile(folder + "/SUB.ZM4", kWordSessionSub);
  WriteBytes(folder + "/STARTUP.BIN", WordSessionStartupImage());
}

}  // namespace zab::test
