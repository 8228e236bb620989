// Writing the ImageBuffer out: a stand-alone .BIN, or a patch of the robot's STARTUP.BIN.
//
// Nothing is ever left half-written. A stand-alone file is written under a temporary name beside
// the destination and renamed over it. STARTUP.BIN is patched step by step, each step flushed and
// read back before the next; an appended program is written completely before the dispatch call
// is pointed at it; when any step fails, the old bytes and the old length are put back.
#include "output/ImageWriter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "base/MessageCatalogue.h"
#include "compiler/InstructionSet.h"
#include "base/Diagnostic.h"
#include "compiler/WalkImage.h"
#include "output/BaseCheck.h"
#include "output/DestinationCheck.h"
#include "output/DispatchLookup.h"
#include "output/RecognitionPicker.h"
#include "platform/Ascii.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {
namespace {

constexpr int32_t kAppendSpare = 256;  // room left behind an appended program for a later one

using Bytes = std::vector<uint8_t>;

struct Patch {
  int64_t position;
  Bytes bytes;
};

}  // namespace

bool IsStartupImagePath(const std::string& path) {
  // On the name the system opens: on Windows "STARTUP.BIN." and "STARTUP.BIN " open the image too.
  return EqualsNoCase(FileNameOf(OpenedName(path)), "STARTUP.BIN");
}

namespace {

void Append32(Bytes& out, int64_t value) {
  uint8_t le[4];
  WriteLE32(le, static_cast<int32_t>(static_cast<uint32_t>(value)));
  out.insert(out.end(), le, le + 4);
}

// The image as it goes out at `base`: every relocated target except -1 moved by the base. The
// ImageBuffer itself is never touched, so it stays the same whatever happens on the way out.
Bytes PlacedImage(const ImageStore& image, const std::vector<Relocation>& relocations,
                  int64_t base) {
  Bytes out;
  if (image.bytes && image.length > 0) {
    out.assign(image.bytes.get(), image.bytes.get() + image.length);
  }
  if (base <= 0) return out;
  for (const Relocation& r : relocations) {
    if (r.target == -1) continue;  // "no target" stays as it is
    const uint32_t moved = static_cast<uint32_t>(r.target) + static_cast<uint32_t>(base);
    WriteLE32(out.data() + r.operandPosition, static_cast<int32_t>(moved));
  }
  return out;
}

// Message 141 with the reason.
Diagnostic WriteFailure(const std::string& path, int error) {
  return {MessageId::BinaryNotWrittenReason, Icon::Warning,
          {path + " (" + FileErrorText(error) + ")"}, std::nullopt};
}

// Message 108: the destination could not be opened or created at all; `error` says why.
Diagnostic NotWritten(const std::string& path, int error) {
  return {MessageId::BinaryNotWritten, Icon::Warning, {}, std::nullopt, FileReason(path, error)};
}

// Writes, flushes and reads back one piece; false with errno set.
bool WriteChecked(OutputFiles& io, int fd, const Patch& patch) {
  return WriteVerified(io, fd, patch.position, patch.bytes.data(), patch.bytes.size());
}

// Applies the patches in order. On a failure the bytes they covered and the file's length are
// put back as far as the system allows, and the failing step's errno is returned in `error`.
bool ApplyPatches(OutputFiles& io, int fd, const std::vector<Patch>& patches, int& error) {
  int64_t oldSize = 0;
  if (!io.Size(fd, oldSize)) {
    error = errno;
    return false;
  }
  std::vector<Patch> saved;
  auto undo = [&] {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (!it->bytes.empty()) io.WriteAt(fd, it->position, it->bytes.data(), it->bytes.size());
    }
    io.Truncate(fd, oldSize);
    io.Sync(fd);
  };
  for (const Patch& patch : patches) {
    Patch old{patch.position, {}};
    if (patch.position < oldSize) {
      const int64_t keep = std::min<int64_t>(static_cast<int64_t>(patch.bytes.size()),
                                             oldSize - patch.position);
      old.bytes.resize(static_cast<size_t>(keep));
      if (io.ReadAt(fd, old.position, old.bytes.data(), old.bytes.size()) != keep) {
        error = errno ? errno : EIO;
        undo();  // nothing of this step written yet, but the earlier steps were
        return false;
      }
    }
    saved.push_back(std::move(old));
    if (!WriteChecked(io, fd, patch)) {
      error = errno;
      undo();
      return false;
    }
  }
  return true;
}

// A stand-alone file: the image under a temporary name beside the destination, renamed over it.
Status WriteStandAlone(const std::string& path, const Bytes& image) {
  int error = 0;
  switch (ReplaceWholeFile(path, image.data(), image.size(), error)) {
    case WholeFileResult::Written: return {};
    case WholeFileResult::NotCreated: return NotWritten(path, error);
    case WholeFileResult::Failed: break;
  }
  return WriteFailure(path, error);
}

// STARTUP.BIN: the patches into the existing file.
Status PatchStartupImage(const std::string& path, int fd, const std::vector<Patch>& patches) {
  OutputFiles& io = CurrentOutputFiles();
  int error = 0;
  const bool ok = ApplyPatches(io, fd, patches, error);
  io.Close(fd);  // everything written has been flushed and read back already
  if (!ok) return WriteFailure(path, error);
  return {};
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
    return ShowMessage(*context.ui, MessageId::ProgramAppended, Buttons::OkCancel, Icon::Information,
                       {std::to_string(n), std::to_string(placement.room)}) == Answer::Ok;
  }
  if (placement.writeHeader) {
    const Answer answer =
        ShowMessage(*context.ui, MessageId::OverwriteOriginal, Buttons::YesNoCancel, Icon::Information);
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
std::optional<int32_t> ChangedDispatch(std::vector<uint8_t> window, const std::vector<Patch>& patches,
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

// Targets the relocation moves: every collected one but "no target" (-1).
int32_t MovedTargets(const std::vector<Relocation>& relocations, int64_t base) {
  if (base <= 0) return 0;
  int32_t moved = 0;
  for (const Relocation& r : relocations) {
    if (r.target != -1) ++moved;
  }
  return moved;
}

// The last step of every STARTUP.BIN patch: the caller's hook (the backup), then the patches;
// in a dry run neither.
Status FinishStartupPatch(const std::string& path, int fd, const std::vector<Patch>& patches,
                          const WriteRequest& request, WriteReport& report) {
  OutputFiles& io = CurrentOutputFiles();
  int64_t end = 0;
  if (!io.Size(fd, end)) {
    const int error = errno;
    io.Close(fd);
    return WriteFailure(path, error);
  }
  report.fileLengthBefore = end;
  report.fileLengthAfter = end;
  for (const Patch& patch : patches) {
    report.fileLengthAfter = std::max<int64_t>(
        report.fileLengthAfter, patch.position + static_cast<int64_t>(patch.bytes.size()));
  }
  if (request.dryRun) {
    io.Close(fd);
    return {};
  }
  if (request.beforeStartupChange) {
    Status ready = request.beforeStartupChange(path);
    if (!ready.ok()) {
      io.Close(fd);
      return ready;
    }
  }
  Status patched = PatchStartupImage(path, fd, patches);
  if (request.beforeStartupChange && request.afterStartupChange) {
    request.afterStartupChange(path, patched.ok());
  }
  return patched;
}

Bytes AreaHeader(int64_t position, int64_t areaSize) {
  Bytes header{OP_JUMP};
  Append32(header, position + kAreaHeaderSize);
  Append32(header, areaSize);
  return header;
}

}  // namespace

Status WriteImage(const std::string& path, CompileContext& context, int32_t base,
                  const WriteRequest& request) {
  const int32_t startAddress = context.settings.Number(SettingKey::StartAddress);
  OutputFiles& io = CurrentOutputFiles();
  if (Status allowed = DestinationAllowed(context, path); !allowed.ok()) return allowed;
  const bool startup = IsStartupImagePath(path);
  const int64_t standAloneBase = base > 0 ? base : startAddress;
  // Targets are collected before the destination is touched or the user is asked anything, so a
  // program too large to relocate leaves every file as it was. A stand-alone file at base 0 is
  // written as it is and needs none.
  std::vector<Relocation> relocations;
  if (startup || standAloneBase > 0) {
    Status collected = CollectRelocations(context.image, relocations);
    if (!collected.ok()) return collected;
  }
  // One writer at a time from the lookup to the last byte: a second one would find the same end
  // of the file to append at, or read back the first one's bytes. A dry run changes nothing.
  ImageLock lock;
  if (startup && !request.dryRun) {
    Status locked = LockStartupImage(path, context.ui, lock, request.lockWait);
    if (!locked.ok()) return locked;
  }
  WriteReport report;
  report.length = context.image.length;
  Status status = [&]() -> Status {
    if (!startup) {
      const int64_t effective = standAloneBase;
      report.kind = WriteKind::StandAlone;
      report.base = effective > 0 ? effective : 0;
      report.targetsMoved = MovedTargets(relocations, effective);
      if (effective > 0) {
        if (Status fits = BaseFitsTargets(context, relocations, effective); !fits.ok()) return fits;
      }
      if (request.dryRun) return {};
      return WriteStandAlone(path, PlacedImage(context.image, relocations, effective));
    }

    if (base > 0) {
      if (Status allowed = StartupBaseAllowed(context, path, relocations, base); !allowed.ok()) {
        return allowed;
      }
      const int fd = io.Open(path, O_RDWR, 0);
      if (fd < 0) return NotWritten(path, errno);
      report.kind = WriteKind::StartupAtBase;
      report.position = base;
      report.base = base;
      report.targetsMoved = MovedTargets(relocations, base);
      return FinishStartupPatch(path, fd, {Patch{base, PlacedImage(context.image, relocations, base)}},
                                request, report);
    }

    std::optional<DispatchSlot> slot;
    std::vector<uint8_t> window;
    if (Status found = LookupDispatch(context, path, slot, !request.dryRun, &window); !found.ok()) {
      return found;
    }
    report.slot = slot;

    const int fd = io.Open(path, O_RDWR, 0);
    if (fd < 0) return NotWritten(path, errno);
    Placement placement{slot->area, slot->room, !slot->hasHeader};
    if (!SettlePlacement(context, *slot, placement)) {
      io.Close(fd);
      return Status::Cancelled();
    }

    const int64_t n = context.image.length;
    std::vector<Patch> patches;
    // An in-place write stays inside its bounded room, which ends before every other area.
    int64_t fileEnd = std::numeric_limits<int64_t>::max();
    if (placement.append) {
      int64_t end = 0;
      int error = 0;
      if (!io.Size(fd, end)) error = errno;
      // Every position in the file must stay a 32-bit target.
      else if (end + n + kAreaHeaderSize + kAppendSpare > std::numeric_limits<int32_t>::max())
        error = EFBIG;
      if (error != 0) {
        io.Close(fd);
        return WriteFailure(path, error);
      }
      fileEnd = end;
      // The new area first, the dispatch call last: until the area is complete on disk the robot
      // keeps calling the old program.
      Bytes area = AreaHeader(end, n + kAppendSpare);
      const Bytes image = PlacedImage(context.image, relocations, end + kAreaHeaderSize);
      area.insert(area.end(), image.begin(), image.end());
      area.insert(area.end(), kAppendSpare, 0);
      Bytes call;
      Append32(call, end);
      patches.push_back({end, std::move(area)});
      patches.push_back({slot->callOperand, std::move(call)});
      report.kind = WriteKind::StartupAppended;
      report.position = end + kAreaHeaderSize;
      report.headerWritten = true;
      report.areaRoom = static_cast<int32_t>(n + kAppendSpare);
    } else {
      const int64_t area = placement.area;
      const Bytes image = PlacedImage(context.image, relocations, area + kAreaHeaderSize);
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
    }
    report.base = report.position;
    report.targetsMoved = MovedTargets(relocations, report.position);
    // Only this word's program may change: no other number's dispatch call or area.
    if (const auto changed = ChangedDispatch(window, patches, *slot,
                                             report.position - kAreaHeaderSize, fileEnd)) {
      io.Close(fd);
      return Diagnostic{MessageId::OtherDispatchChanged, Icon::Warning, {std::to_string(*changed)},
                        std::nullopt};
    }
    return FinishStartupPatch(path, fd, patches, request, report);
  }();
  if (status.ok() && request.report) *request.report = report;
  return status;
}

}  // namespace zab
