// The dispatch lookup and the image writer on a random start-up image: the recognition word is
// picked by a random user, the program goes in place, behind the old header, appended, or at an
// explicit position. The ImageBuffer is the same afterwards; a failed write leaves the file as it
// was; a successful one changes nothing but the program's area (and, when appended, the 4 bytes
// of the dispatch call, which then point at the new area), and the program lands whole, with
// exactly its targets moved.
//
// Input: 1 byte of road, 1 byte n and n bytes of answers, then the program image, the bytes
// placed at the start of the dispatch search window and the bytes behind it (the file's program
// areas); the first two are preceded by their lengths (2 bytes each).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "compiler/InstructionSet.h"
#include "output/ImageWriter.h"

using namespace zab;
using namespace zab::fuzz;

namespace {

constexpr size_t kWindowStart = 0x28000 - 16;  // the search begins at 0x28000
constexpr size_t kAreasStart = 0x30000;

using Bytes = std::vector<uint8_t>;

// The program as it must stand at `base`: every jump, call and conditional jump whose target lies
// below the image's length moved by base, except the "no target" value -1.
bool ProgramLandedAt(const Bytes& file, int64_t at, const Bytes& image, int64_t base) {
  if (image.empty()) return true;  // nothing to place, wherever that is
  if (at < 0 || static_cast<size_t>(at) + image.size() > file.size()) return false;
  const uint8_t* placed = file.data() + at;
  const int64_t n = static_cast<int64_t>(image.size());
  int64_t moved = -1;  // operand position of the instruction being stepped over
  for (int64_t p = 0; p < n;) {
    const uint8_t op = image[p];
    if (LengthNeedsCount(op) && p + 5 >= n) break;
    const int64_t size = InstructionLength(op, LengthNeedsCount(op) ? image[p + 5] : 0);
    if (p + size > n) break;
    if (HasTarget(op)) {
      const int32_t target = ReadLE32(image.data() + p + 1);
      int32_t want = target;
      if (target != -1 && target < n) want = static_cast<int32_t>(target + base);
      if (ReadLE32(placed + p + 1) != want) return false;
      moved = p + 1;
    }
    for (int64_t i = p; i < p + size; ++i) {
      if (i >= moved && i < moved + 4 && moved >= 0) continue;
      if (placed[i] != image[i]) return false;
    }
    p += size;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t road = in.Byte();
  const size_t answerCount = in.Byte();
  std::string answers;
  for (size_t i = 0; i < answerCount && in.left() > 0; ++i) answers.push_back(char(in.Byte()));
  const std::string_view imageText = in.Take(in.U16());
  const std::string_view window = in.Take(in.U16());
  const std::string_view areas = in.Rest();

  Bytes before(kAreasStart, 0);
  std::copy_n(window.begin(), std::min(window.size(), kAreasStart - kWindowStart),
              before.begin() + kWindowStart);
  before.insert(before.end(), areas.begin(), areas.end());

  const std::string& folder = FreshScratchFolder();
  const std::string path = folder + "/STARTUP.BIN";
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(before.data()), before.size()));
  WriteWholeFile(folder + "/Ninshiki.csv", "heading\n32,word,word,x,23,0,y\n");

  RandomUserInterface ui(ByteReader(reinterpret_cast<const uint8_t*>(answers.data()),
                                    answers.size()));
  CompileContext context(folder + "/ZabCompiler.ini");
  context.ui = &ui;
  context.AllocateAddressTable();
  context.EnsureImageBuffer();
  const Bytes image(imageText.begin(), imageText.end());
  std::copy(image.begin(), image.end(), context.image.bytes.get());
  context.image.length = static_cast<int32_t>(image.size());

  // Road: 0 the dispatch lookup; otherwise an explicit position somewhere in or behind the file.
  int32_t base = (road & 3) == 0 ? 0 : static_cast<int32_t>(kWindowStart + road * 97);
  if ((road & 3) == 3) base = static_cast<int32_t>(before.size() + road);  // behind the end
  WriteReport report;
  WriteRequest request;
  request.report = &report;
  const bool ok = WriteImage(path, context, base, request).ok();
  const int64_t slotArea = report.slot ? report.slot->area : -1;
  if (std::getenv("ZAB_FUZZ_VERBOSE")) {
    std::fprintf(stderr, "base %d ok %d boxes %d last %d area %d header %d\n", base, ok, ui.boxes,
                 ui.lastNumber, static_cast<int>(slotArea), report.headerWritten);
  }

  Check(context.image.length == static_cast<int32_t>(image.size()), "imageLength is unchanged");
  Check(std::equal(image.begin(), image.end(), context.image.bytes.get()),
        "the ImageBuffer is the same after a write");
  const auto afterText = ReadWholeFile(path);
  Check(afterText.has_value(), "STARTUP.BIN is never lost");
  const Bytes after(afterText->begin(), afterText->end());
  if (!ok) {
    Check(after == before, "a write that fails leaves STARTUP.BIN as it was");
    return 0;
  }
  if (base > 0) {
    Check(ProgramLandedAt(after, base, image, base), "the program lands whole at the base");
    for (size_t i = 0; i < before.size(); ++i) {
      if (i < static_cast<size_t>(base) || i >= base + image.size()) {
        Check(after[i] == before[i], "nothing but the program's bytes changes");
      }
    }
    return 0;
  }
  if (after.size() > before.size()) {
    // Appended: a new area at the old end, and the dispatch call pointing at it.
    const int64_t area = static_cast<int64_t>(before.size());
    Check(after[area] == OP_JUMP && ReadLE32(after.data() + area + 1) == area + 9,
          "an appended area begins with its header");
    Check(ProgramLandedAt(after, area + 9, image, area + 9), "the appended program is whole");
    // The only change in the old part: one call's 4-byte target, which now holds the new area.
    size_t first = before.size();
    size_t last = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      if (after[i] != before[i]) {
        first = std::min(first, i);
        last = i;
      }
    }
    bool pointed = false;
    for (size_t i = first >= 3 ? first - 3 : 0; i <= first && i >= 1 && i + 4 <= before.size(); ++i) {
      pointed |= after[i - 1] == OP_CALL && ReadLE32(after.data() + i) == area && last < i + 4;
    }
    // A call that pointed at the file's end already (an area not yet there) needs no change.
    if (first == before.size()) pointed = slotArea == area;
    Check(pointed, "the dispatch call, and only it, now points at the new area");
    return 0;
  }
  // In place, or behind the old header: only the old area's bytes change.
  Check(after.size() == before.size(), "writing into an area keeps the file's length");
  const int64_t area = slotArea;
  Check(ProgramLandedAt(after, area + 9, image, area + 9), "the program is whole in its area");
  for (size_t i = 0; i < before.size(); ++i) {
    if (static_cast<int64_t>(i) < area || static_cast<int64_t>(i) >= area + 9 + context.image.length) {
      Check(after[i] == before[i], "nothing outside the area changes");
    }
  }
  return 0;
}
