#pragma once
// Shared set-up of the image writer tests: a context holding a small compiled image, and
// start-up images around it.

#include <cstring>

#include "output/ImageWriter.h"
#include "output/RecognitionPicker.h"
#include "support/ScriptedUserInterface.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab::test {

// A jump to offset 10, a call of -1 ("no target"), a conditional jump to 256 (beyond the image,
// an absolute position) and a return: 16 bytes.
inline Bytes SmallImage() {
  return Concat({{0x81}, LE32(10), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
}

// The same image as it must land at `base`, worked out by hand: only the jump to 10 moves.
inline Bytes SmallImageAt(uint32_t base) {
  return Concat({{0x81}, LE32(10 + base), {0x82}, LE32(0xFFFFFFFFu), {0xE0}, LE32(256), {0x83}});
}

// A write as the window's Write does it: what went wrong is shown through the context's prompter.
inline bool WriteAndShow(const std::string& path, OutputContext& context, int32_t base,
                         const WriteRequest& request = {}) {
  return ShowIfFailed(*context.ui, WriteImage(path, context, base, request));
}

constexpr int64_t kDispatchOperand = 0x2820B;  // the call's target operand in WordImage()
constexpr int64_t kArea = 0x31000;

// A start-up image of 0x32000 bytes whose word 23 calls the program at 0x31000; the bytes there
// are `program` and everything else that is not part of the dispatch is 0xEE, so that a stray
// write shows.
inline StartupImageBuilder WordImage(const Bytes& program) {
  StartupImageBuilder b(0x32000);
  b.Put(0, Bytes(0x32000, 0xEE));
  b.Put(0x28100 - 8, Bytes(0x200, 0x00));
  b.Pattern(0x28100, 23, 0x28200).Call(0x28200, kArea).Put(kArea, program);
  return b;
}

struct WriterFixture {
  TempDir dir;
  ScriptedUserInterface ui;
  OutputContext context{dir.File("ZabCompiler.ini")};
  std::string startup = dir.File("STARTUP.BIN");

  WriterFixture() {
    context.ui = &ui;
    SetImage(SmallImage());
    WriteFile(dir.File("Ninshiki.csv"), "heading\n");
    ui.picker = [](RecognitionWordRequest& p) {
      p.Open();
      return p.Accept();  // OK on the preset
    };
  }
  void SetImage(const Bytes& image) {
    context.EnsureImageBuffer();
    // An empty program has no bytes to copy (and no pointer to copy them from).
    if (!image.empty()) std::memcpy(context.image.bytes.get(), image.data(), image.size());
    context.image.length = static_cast<int32_t>(image.size());
  }
  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
};

}  // namespace zab::test
