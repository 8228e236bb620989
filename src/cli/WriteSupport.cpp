/*
 * Shared by the commands that change a start-up image. CommandWrite bundles a WriteRequest with
 * the report it fills and, for a real write to a start-up image, hooks that record the backup
 * path. DescribeWrite turns that report into the dry run's text, with Hex formatting the
 * addresses.
 */
#include "cli/WriteSupport.h"

#include <cstdio>
#include <sstream>

#include "base/MessageCatalogue.h"
#include "output/StartupBackups.h"

namespace zab::cli {

void AddDryRunOption(CLI::App& sub, bool& dryRun) {
  sub.add_flag("--dry-run", dryRun,
               "Find the place, ask the questions and relocate, then report what would happen; "
               "nothing is written, sent or backed up");
}

CommandWrite::CommandWrite(const std::string& destination, bool dryRun) {
  request.dryRun = dryRun;
  // The request points at this object's own report, which is why CommandWrite cannot be copied: a
  // copy would point back into the original.
  request.report = &report;
  // Dry runs and destinations that are not start-up images get no backup hooks, so backup stays
  // empty and SayBackup says nothing.
  if (!dryRun && IsStartupImagePath(destination)) {
    BackUpAroundWrite(request, &backup);
  }
}

void CommandWrite::SayBackup(UserInterface& ui) const {
  if (!backup.empty())
    ShowMessage(ui, MessageId::BackupMade, Buttons::Ok, Icon::Information, {backup});
}

std::string Hex(int64_t value) {
  char text[32];
  // The sign is printed apart from the magnitude, so -16 gives "-0x10" rather than a
  // two's-complement value.
  std::snprintf(text, sizeof text, value < 0 ? "-0x%llX" : "0x%llX",
                static_cast<unsigned long long>(value < 0 ? -value : value));
  return text;
}

std::string DescribeWrite(const WriteReport& r, const std::string& destination) {
  std::ostringstream out;
  out << "dry run: nothing written, sent or backed up\n";
  if (r.slot) {
    out << "word " << r.slot->number << ": dispatch call operand at " << Hex(r.slot->callOperand)
        << ", area at " << Hex(r.slot->area) << ", room " << r.slot->room << " bytes ("
        << (r.slot->hasHeader ? "area header present" : "measured, no area header yet") << ")\n";
  }
  switch (r.kind) {
    case WriteKind::StandAlone:
      out << "would write " << destination << ": a stand-alone program of " << r.length
          << " bytes\n";
      break;
    case WriteKind::StartupAtBase:
      out << "would write " << destination << ": " << r.length << " bytes at " << Hex(r.position)
          << "\n";
      break;
    case WriteKind::StartupInPlace:
      out << "would write " << destination << ": " << r.length << " bytes in place at "
          << Hex(r.position) << " (room " << r.areaRoom << " bytes"
          << (r.headerWritten ? ", area header written at " + Hex(r.position - kAreaHeaderSize)
                              : ", area header kept")
          << ")\n";
      break;
    case WriteKind::StartupAppended:
      out << "would write " << destination << ": " << r.length << " bytes appended at "
          << Hex(r.position) << " behind an area header at " << Hex(r.position - kAreaHeaderSize)
          << " (room " << r.areaRoom << " bytes); the dispatch call would call "
          << Hex(r.position - kAreaHeaderSize) << "\n";
      break;
  }
  // A stand-alone program replaces its file, so there is no length change to report.
  if (r.kind != WriteKind::StandAlone) {
    out << "file length " << r.fileLengthBefore << " -> " << r.fileLengthAfter << " bytes\n";
  }
  out << "targets moved: " << r.targetsMoved;
  // A base of 0 means no offset was applied, so none is printed.
  if (r.base > 0) out << " by " << Hex(r.base);
  out << "\n";
  return out.str();
}

}  // namespace zab::cli
