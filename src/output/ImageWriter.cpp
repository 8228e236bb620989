// Writing the ImageBuffer out: a stand-alone .BIN, or a patch of the robot's STARTUP.BIN.
//
// Nothing is ever left half-written. A stand-alone file is written under a temporary name beside
// the destination and renamed over it. STARTUP.BIN is patched step by step, each step flushed and
// read back before the next (StartupPatch.cpp); an appended program is written completely before
// the dispatch call is pointed at it (ImageWriterByWord.cpp); when any step fails, the old bytes
// and the old length are put back.
#include "output/ImageWriter.h"

#include <cerrno>
#include <vector>

#include "base/Diagnostic.h"
#include "compiler/WalkImage.h"
#include "output/BaseCheck.h"
#include "output/DestinationCheck.h"
#include "output/ImageWriterParts.h"
#include "output/StartupPatch.h"
#include "platform/Ascii.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {

using Bytes = std::vector<uint8_t>;

bool IsStartupImagePath(const std::string& path) {
  // On the name the system opens: on Windows "STARTUP.BIN." and "STARTUP.BIN " open the image too.
  return EqualsNoCase(FileNameOf(OpenedName(path)), "STARTUP.BIN");
}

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

int32_t MovedTargets(const std::vector<Relocation>& relocations, int64_t base) {
  if (base <= 0) return 0;
  int32_t moved = 0;
  for (const Relocation& r : relocations) {
    if (r.target != -1) ++moved;
  }
  return moved;
}

namespace {

// A file of its own, relocated by `base` (as it is at 0): the image under a temporary name beside
// the destination, renamed over it.
Status WriteStandAlone(const std::string& path, CompileContext& context,
                       const std::vector<Relocation>& relocations, int64_t base,
                       const WriteRequest& request, WriteReport& report) {
  report.kind = WriteKind::StandAlone;
  report.base = base > 0 ? base : 0;
  report.targetsMoved = MovedTargets(relocations, base);
  if (base > 0) {
    if (Status fits = BaseFitsTargets(context, relocations, base); !fits.ok()) return fits;
  }
  if (request.dryRun) return {};
  const Bytes image = PlacedImage(context.image, relocations, base);
  if (SystemStatus written = ReplaceWholeFile(path, image.data(), image.size()); !written.ok()) {
    return WriteFailure(written.error());
  }
  return {};
}

// Into STARTUP.BIN at file position `base`, relocated by it, where the robot can use it.
Status WriteAtBase(const std::string& path, CompileContext& context,
                   const std::vector<Relocation>& relocations, int32_t base,
                   const WriteRequest& request, WriteReport& report) {
  if (Status allowed = StartupBaseAllowed(context, path, relocations, base); !allowed.ok()) {
    return allowed;
  }
  SystemResult<FileHandle> file = FileHandle::OpenForPatch(path);
  if (!file.ok()) return WriteFailure(file.error());
  report.kind = WriteKind::StartupAtBase;
  report.position = base;
  report.base = base;
  report.targetsMoved = MovedTargets(relocations, base);
  return FinishStartupPatch(path, std::move(*file),
                            {Patch{base, PlacedImage(context.image, relocations, base)}}, request,
                            report);
}

}  // namespace

Status WriteImage(const std::string& path, OutputContext& context, int32_t base,
                  const WriteRequest& request) {
  const int32_t startAddress = context.settings.Number(SettingKey::StartAddress);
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
  Status status = !startup
                      ? WriteStandAlone(path, context, relocations, standAloneBase, request, report)
                  : base > 0 ? WriteAtBase(path, context, relocations, base, request, report)
                             : WriteByWord(path, context, relocations, request, report);
  if (status.ok() && request.report) *request.report = report;
  return status;
}

}  // namespace zab
