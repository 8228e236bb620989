// The dispatch lookup and the image writer on a random start-up image: the recognition word is
// one the image dispatches (or one picked by a random user), the program goes in place, behind the
// old header, appended, or at an explicit position. The ImageBuffer is the same afterwards; a
// failed write leaves the file as it was; a successful one changes nothing but the program's area
// within its room (and, when appended, the 4 bytes of the dispatch call, which then point at the
// new area), and the program lands whole, with exactly its targets moved. A write for one word
// leaves every other word's dispatch call, area, program and room as they were. `zabc info` (all
// slots), `zabc extract` (one slot, read in pieces) and the writer's lookup see the same areas.
//
// Input: 1 byte of road, 1 byte n and n bytes of answers, then the program image, the bytes
// placed at the start of the dispatch search window and the bytes behind it (the file's program
// areas); the first two are preceded by their lengths (2 bytes each). With the high bit of n set
// (the count is its low 7 bits), the image is short: it ends where the window bytes end, and the
// area bytes are not used.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "compiler/InstructionSet.h"
#include "output/ImageWriter.h"
#include "output/OutputContext.h"
#include "output/ProgramExtract.h"
#include "output/RecognitionPicker.h"
#include "platform/ByteOrder.h"
#include "platform/FileContents.h"
#include "platform/Files.h"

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

// Real files without the flush to the disk after each step: the scratch folder is thrown away,
// and flushing would make each run wait for the disk.
class Unflushed : public OutputFiles {
 public:
  SystemStatus Sync(int) override { return {}; }
};

// Picks the word it was given, or leaves the choice to the random user when given none.
class WordPicker : public RandomUserInterface {
 public:
  WordPicker(ByteReader answers, int word) : RandomUserInterface(answers), word_(word) {}
  bool PickRecognitionWord(RecognitionWordRequest& picker) override {
    if (word_ == 0) return RandomUserInterface::PickRecognitionWord(picker);
    picker.Open();
    picker.SetFieldText(std::to_string(word_));
    return picker.Accept();
  }

 private:
  int word_;
};

const DispatchSlot* SlotOf(const std::vector<DispatchSlot>& slots, int32_t number) {
  for (const DispatchSlot& s : slots) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

// The longest program that goes into the slot's area in place; -1 when none does.
int64_t Usable(const DispatchSlot& slot) {
  return slot.roomInPlace ? std::max<int64_t>(slot.room, -1) : -1;
}

// Every tool sees the same slots: all at once (info), one by one from the file in pieces (the
// writer's lookup, extract), and extract takes the program from where the slot says.
void ToolsAgree(const std::string& path, const Bytes& image,
                const std::vector<DispatchSlot>& slots) {
  FilePieces file(path);
  const ImagePieces pieces = [&file](int64_t position, int64_t size) {
    return file.Read(position, size);
  };
  Check(FindAllDispatchSlots(pieces) == slots, "info reads the same slots from the file in pieces");
  for (size_t i = 0; i < slots.size(); ++i) {
    const DispatchSlot& slot = slots[i];
    // Each lookup of one word searches the whole window again: a few of them are enough.
    if (i < 3) {
      const std::optional<DispatchSlot> one = FindDispatchSlot(pieces, slot.number);
      Check(one && *one == slot, "the lookup of one word finds what info lists");
    }
    Check(slot.roomInPlace || slot.room == 0 || !slot.sharedWith.empty(),
          "an area without room in place offers none");
    const Extraction extraction = ExtractProgram(pieces, slot);
    const Extraction whole = ExtractProgram(image, slot);
    Check(extraction.status.ok() == whole.status.ok() &&
              (!extraction.status.ok() || extraction.program.bytes == whole.program.bytes),
          "extract reads the same program in pieces as from the whole image");
    if (!extraction.status.ok()) continue;
    const ExtractedProgram* program = &extraction.program;
    Check(program->start == static_cast<int64_t>(slot.area) + (slot.hasHeader ? 9 : 0),
          "extract takes the program from the slot's area");
    Check(static_cast<int64_t>(program->bytes.size()) <= slot.room + (slot.hasHeader ? 0 : 9),
          "extract takes no more than the slot's room");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Unflushed files;
  const ScopedOutputFiles unflushed(files);
  ByteReader in(data, size);
  const uint8_t road = in.Byte();
  const uint8_t answerByte = in.Byte();
  const bool shortImage = answerByte & 0x80;
  const size_t answerCount = answerByte & 0x7F;
  std::string answers;
  for (size_t i = 0; i < answerCount && in.left() > 0; ++i) answers.push_back(char(in.Byte()));
  const std::string_view imageText = in.Take(in.U16());
  const std::string_view window = in.Take(in.U16());
  const std::string_view areas = in.Rest();

  Bytes before(kAreasStart, 0);
  std::copy_n(window.begin(), std::min(window.size(), kAreasStart - kWindowStart),
              before.begin() + kWindowStart);
  before.insert(before.end(), areas.begin(), areas.end());
  // A short image ends with the window bytes: its appended programs land inside the window.
  if (shortImage) before.resize(kWindowStart + std::min(window.size(), kAreasStart - kWindowStart));

  const std::string& folder = FreshScratchFolder();
  const std::string path = folder + "/STARTUP.BIN";
  WriteWholeFile(path,
                 std::string_view(reinterpret_cast<const char*>(before.data()), before.size()));
  WriteWholeFile(folder + "/Ninshiki.csv", "heading\n32,word,word,x,23,0,y\n");

  // Road 0 (the dispatch lookup): the upper bits choose one of the words the image dispatches,
  // or past them, the random user's pick.
  const std::vector<DispatchSlot> slotsBefore = FindAllDispatchSlots(before);
  ToolsAgree(path, before, slotsBefore);
  const size_t choice = (road >> 2) % (slotsBefore.size() + 1);
  const int word = choice < slotsBefore.size() ? slotsBefore[choice].number : 0;
  WordPicker ui(ByteReader(reinterpret_cast<const uint8_t*>(answers.data()), answers.size()), word);
  OutputContext context(folder + "/ZabCompiler.ini");
  context.ui = &ui;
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
  const auto afterText = fuzz::ReadWholeFile(path);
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
  // A write for one word: every other word's dispatch, area, program and room stay.
  Check(report.slot.has_value(), "a write by word reports its slot");
  const DispatchSlot chosen = *report.slot;
  const DispatchSlot* listed = SlotOf(slotsBefore, chosen.number);
  Check(listed && *listed == chosen, "the writer's lookup finds the slot info lists");
  const bool appended = report.kind == WriteKind::StartupAppended;
  if (!appended) {
    Check(chosen.roomInPlace && context.image.length <= chosen.room,
          "a program goes in place only into room that is there");
  }
  const std::vector<DispatchSlot> slotsAfter = FindAllDispatchSlots(after);
  for (const DispatchSlot& now : slotsAfter) {
    Check(now.number == chosen.number || SlotOf(slotsBefore, now.number),
          "no other word starts being dispatched");
  }
  for (const DispatchSlot& other : slotsBefore) {
    if (other.number == chosen.number) continue;
    const DispatchSlot* now = SlotOf(slotsAfter, other.number);
    Check(now && now->callOperand == other.callOperand && now->area == other.area,
          "every other word keeps its dispatch call and area");
    // Its room stays. It grows only where the chosen word's old area bounded it (behind it, or
    // the same area shared) and the chosen word's program went behind the file's end, which
    // frees that area; and a header that promises room behind the file's end loses that part to
    // a program appended there.
    const int64_t withinFile =
        std::max<int64_t>(static_cast<int64_t>(before.size()) - other.area - kAreaHeaderSize, -1);
    Check(Usable(*now) >= std::min(Usable(other), withinFile), "another word's room never shrinks");
    if (Usable(*now) > Usable(other)) {
      Check(appended && chosen.area >= other.area, "another word's room grows only when freed");
    }
    // Its program, as far as its room reached, is not touched.
    if (other.roomInPlace || !other.sharedWith.empty()) {
      const int64_t end = std::min<int64_t>(other.area + kAreaHeaderSize + std::max(other.room, 0),
                                            static_cast<int64_t>(before.size()));
      for (int64_t i = std::max<int64_t>(other.area, 0); i < end; ++i) {
        Check(after[static_cast<size_t>(i)] == before[static_cast<size_t>(i)],
              "another word's program is not touched");
      }
    }
  }
  ToolsAgree(path, after, slotsAfter);

  if (appended) {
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
    for (size_t i = first >= 3 ? first - 3 : 0; i <= first && i >= 1 && i + 4 <= before.size();
         ++i) {
      pointed |= after[i - 1] == OP_CALL && ReadLE32(after.data() + i) == area && last < i + 4;
    }
    // A call that pointed at the file's end already (an area not yet there) needs no change.
    if (first == before.size()) pointed = slotArea == area;
    Check(pointed, "the dispatch call, and only it, now points at the new area");
    return 0;
  }
  // In place, or behind the old header: only the old area's bytes change.
  // (A header may promise room behind the file's end; the program then ends the file.)
  Check(after.size() == std::max<size_t>(before.size(), slotArea + 9 + context.image.length),
        "writing into an area keeps the file's length");
  const int64_t area = slotArea;
  Check(ProgramLandedAt(after, area + 9, image, area + 9), "the program is whole in its area");
  for (size_t i = 0; i < before.size(); ++i) {
    if (static_cast<int64_t>(i) < area ||
        static_cast<int64_t>(i) >= area + 9 + context.image.length) {
      Check(after[i] == before[i], "nothing outside the area changes");
    }
  }
  return 0;
}
