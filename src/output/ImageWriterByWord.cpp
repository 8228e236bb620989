// The write by word: the dispatch lookup finds the word's program area in STARTUP.BIN, the
// answers decide whether the program goes into it or into a new area behind the file's end, and
// nothing is written when another number's dispatch would change with it.
#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "base/MessageCatalogue.h"
#include "compiler/InstructionSet.h"
#include "output/DispatchLookup.h"
#include "output/ImageWriterParts.h"
#include "output/RecognitionPicker.h"
#include "output/StartupPatch.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"

namespace zab {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kAppendSpare = 256;  // room left behind an appended program for a later one

void Append32(Bytes& out, int64_t value) {
  uint8_t le[4];
  WriteLE32(le, static_cast<int32_t>(static_cast<uint32_t>(value)));
  out.insert(out.end(), le, le + 4);
}

Bytes AreaHeader(int64_t position, int64_t areaSize) {
  Bytes header{OP_JUMP};
  Append32(header, position + kAreaHeaderSize);
  Append32(header, areaSize);
  return header;
}

// Where the program goes in the word's area: the slot as found, changed by the answers.
struct Placement {
  int32_t area = 0;
  int32_t room = 0;
  bool writeHeader = false;  // no header at the area yet: the first in-place write puts one there
  bool append = false;       // behind the file's end, the dispatch call pointed at it
};

std::string JoinedNumbers(const std::vector<int32_t>& numbers) {
  std::string text;
  for (const int32_t number : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(number);
  }
  return text;
}

// Asks how the program goes into the area the lookup found; false when the user cancelled.
bool SettlePlacement(CompileContext& context, const DispatchSlot& slot, Placement& placement) {
  const int32_t n = context.image.length;
  if (!slot.sharedWith.empty()) {
    // Other numbers call this area too: written in place, their program would change with it.
    ShowMessage(*context.ui, MessageId::ProgramAreaShared, Buttons::Ok, Icon::Information,
                {std::to_string(slot.number), JoinedNumbers(slot.sharedWith)});
    placement.append = true;
    return true;
  }
  if (n > placement.room || !slot.roomInPlace) {
    placement.append = true;
    return Ask(*context.ui, MessageId::ProgramAppended,
               {std::to_string(n), std::to_string(placement.room)}) == Answer::Ok;
  }
  if (placement.writeHeader) {
    const Answer answer = Ask(*context.ui, MessageId::OverwriteOriginal);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::No) {
      placement.writeHeader = false;
      placement.room = 0;
    }
  }
  placement.append = n > placement.room;
  return true;
}

// The first number other than `chosen` whose dispatch the patches would change: in the window
// (a short image's appended program, or an area inside the window, could form a new dispatch
// pattern or change a chain), or whose area lies where an appended program lands behind the
// file's end. `chosen` itself must afterwards still be found at its call, calling `newArea`.
std::optional<int32_t> ChangedDispatch(std::vector<uint8_t> window,
                                       const std::vector<Patch>& patches,
                                       const DispatchSlot& chosen, int64_t newArea,
                                       int64_t fileEnd) {
  const std::vector<DispatchCall> before = FindDispatchCalls(window);
  for (const DispatchCall& call : before) {
    if (call.number == chosen.number) continue;
    for (const Patch& patch : patches) {
      const int64_t end = patch.position + static_cast<int64_t>(patch.bytes.size());
      if (patch.position >= fileEnd && call.area >= fileEnd && call.area < end) return call.number;
    }
  }
  bool inWindow = false;
  for (const Patch& patch : patches) {
    for (size_t i = 0; i < patch.bytes.size(); ++i) {
      const int64_t at = patch.position + static_cast<int64_t>(i);
      if (at < 0 || at >= kDispatchWindowSize) continue;
      window[static_cast<size_t>(at)] = patch.bytes[i];
      inWindow = true;
    }
  }
  if (!inWindow) return std::nullopt;
  const std::vector<DispatchCall> after = FindDispatchCalls(window);
  std::map<int32_t, DispatchCall> was;
  std::map<int32_t, DispatchCall> is;
  for (const DispatchCall& c : before) was[c.number] = c;
  for (const DispatchCall& c : after) is[c.number] = c;
  is.erase(chosen.number);
  was.erase(chosen.number);
  for (int32_t number = kRecognitionNumberMin; number <= kRecognitionNumberMax; ++number) {
    const auto w = was.find(number);
    const auto i = is.find(number);
    if ((w == was.end()) != (i == is.end())) return number;
    if (w != was.end() && !(w->second == i->second)) return number;
  }
  const DispatchCall expected{chosen.number, chosen.callOperand, static_cast<int32_t>(newArea)};
  const auto own = std::find_if(after.begin(), after.end(),
                                [&](const DispatchCall& c) { return c.number == chosen.number; });
  if (own == after.end() || !(*own == expected)) return chosen.number;
  return std::nullopt;
}

// A new area behind the file's end `end` (header, program, spare room), then the word's dispatch
// call pointed at it: until the area is complete on disk the robot keeps calling the old program.
std::vector<Patch> AppendPatches(const CompileContext& context,
                                 const std::vector<Relocation>& relocations,
                                 const DispatchSlot& slot, int64_t end, WriteReport& report) {
  const int64_t n = context.image.length;
  Bytes area = AreaHeader(end, n + kAppendSpare);
  const Bytes image = PlacedImage(context.image, relocations, end + kAreaHeaderSize);
  area.insert(area.end(), image.begin(), image.end());
  area.insert(area.end(), kAppendSpare, 0);
  Bytes call;
  Append32(call, end);
  std::vector<Patch> patches;
  patches.push_back({end, std::move(area)});
  patches.push_back({slot.callOperand, std::move(call)});
  report.kind = WriteKind::StartupAppended;
  report.position = end + kAreaHeaderSize;
  report.headerWritten = true;
  report.areaRoom = static_cast<int32_t>(n + kAppendSpare);
  return patches;
}

// The program into the word's own area, behind a new header when the area has none yet and the
// answer allowed one, else behind where the header would be.
std::vector<Patch> InPlacePatches(const CompileContext& context,
                                  const std::vector<Relocation>& relocations,
                                  const Placement& placement, WriteReport& report) {
  const int64_t area = placement.area;
  const Bytes image = PlacedImage(context.image, relocations, area + kAreaHeaderSize);
  std::vector<Patch> patches;
  if (placement.writeHeader) {
    Bytes piece = AreaHeader(area, placement.room);
    piece.insert(piece.end(), image.begin(), image.end());
    patches.push_back({area, std::move(piece)});
  } else {
    patches.push_back({area + kAreaHeaderSize, image});
  }
  report.kind = WriteKind::StartupInPlace;
  report.position = area + kAreaHeaderSize;
  report.headerWritten = placement.writeHeader;
  report.areaRoom = placement.room;
  return patches;
}

}  // namespace

Status WriteByWord(const std::string& path, OutputContext& context,
                   const std::vector<Relocation>& relocations, const WriteRequest& request,
                   WriteReport& report) {
  std::optional<DispatchSlot> slot;
  std::vector<uint8_t> window;
  if (Status found = LookupDispatch(context, path, slot, !request.dryRun, &window); !found.ok()) {
    return found;
  }
  report.slot = slot;

  SystemResult<FileHandle> opened = FileHandle::OpenForPatch(path);
  if (!opened.ok()) return WriteFailure(opened.error());
  FileHandle& file = *opened;
  Placement placement{slot->area, slot->room, !slot->hasHeader};
  if (!SettlePlacement(context, *slot, placement)) return Status::Cancelled();

  std::vector<Patch> patches;
  // An in-place write stays inside its bounded room, which ends before every other area.
  int64_t fileEnd = std::numeric_limits<int64_t>::max();
  if (placement.append) {
    const SystemResult<int64_t> size = file.Size();
    if (!size.ok()) return WriteFailure(size.error());
    const int64_t end = *size;
    // Every position in the file must stay a 32-bit target.
    if (end + context.image.length + kAreaHeaderSize + kAppendSpare >
        std::numeric_limits<int32_t>::max()) {
      return WriteFailure(SystemError{EFBIG, path});
    }
    fileEnd = end;
    patches = AppendPatches(context, relocations, *slot, end, report);
  } else {
    patches = InPlacePatches(context, relocations, placement, report);
  }
  report.base = report.position;
  report.targetsMoved = MovedTargets(relocations, report.position);
  // Only this word's program may change: no other number's dispatch call or area.
  if (const auto changed = ChangedDispatch(std::move(window), patches, *slot,
                                           report.position - kAreaHeaderSize, fileEnd)) {
    return Diagnostic{
        MessageId::OtherDispatchChanged, Icon::Warning, {std::to_string(*changed)}, std::nullopt};
  }
  return FinishStartupPatch(path, std::move(file), patches, request, report);
}

}  // namespace zab
