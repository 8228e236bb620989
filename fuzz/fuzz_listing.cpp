// The zabc dump listing of a random binary program file: loaded as the tool loads .BIN files,
// then listed from a copy of exactly imageLength bytes, so that a read one byte past the image
// is caught. The listing must have one line per instruction, at the instruction's offset.

#include <cstdio>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "compiler/InstructionSet.h"
#include "compiler/Listing.h"
#include "compiler/SourceLoader.h"

using namespace zab;
using namespace zab::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = FreshScratchFolder();
  const std::string path = folder + "/PROG.BIN";
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  RandomUserInterface ui(ByteReader(nullptr, 0));
  CompileContext context("");
  context.ui = &ui;
  Check(LoadBinaryProgram(context, path).ok(), "an existing .BIN file loads");
  Check(context.image.length >= 0 && context.image.length <= kImageBufferSize,
        "imageLength within the ImageBuffer");
  Check(static_cast<size_t>(context.image.length) == std::min<size_t>(size, kImageBufferSize),
        "the whole file, up to 1 MiB, is loaded");
  Check(std::memcmp(context.image.bytes.get(), data, context.image.length) == 0,
        "the image holds the file's bytes");

  const size_t length = static_cast<size_t>(context.image.length);
  std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
  std::memcpy(exact.get(), context.image.bytes.get(), length);
  const std::string listing = ListImage(exact.get(), static_cast<int64_t>(length));

  // Walk the same bytes with the opcode table and compare line by line.
  size_t offset = 0;
  size_t lineStart = 0;
  while (offset < length) {
    Check(lineStart < listing.size(), "a line for every instruction");
    char head[16];
    std::snprintf(head, sizeof head, "%08zX  ", offset);
    Check(listing.compare(lineStart, 10, head) == 0, "each line starts at its instruction");
    const size_t lineEnd = listing.find('\n', lineStart);
    Check(lineEnd != std::string::npos, "every line ends with a line feed");
    lineStart = lineEnd + 1;
    const uint8_t op = exact[offset];
    const size_t left = length - offset;
    if (LengthNeedsCount(op) && left <= 5) break;
    const size_t step =
        static_cast<size_t>(InstructionLength(op, LengthNeedsCount(op) ? exact[offset + 5] : 0));
    if (step > left) break;
    offset += step;
  }
  Check(lineStart == listing.size(), "no line beyond the last instruction");
  return 0;
}
