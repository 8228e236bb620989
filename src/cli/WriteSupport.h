#pragma once
// What the commands that change a start-up image share: --dry-run, the backup taken before the
// change (and the one line that says where), and the dry run's report of what would happen.

#include <CLI/CLI.hpp>

#include <string>

#include "base/UserInterface.h"
#include "output/ImageWriter.h"

namespace zab::cli {

void AddDryRunOption(CLI::App& sub, bool& dryRun);

// One write's request and what comes back from it.
struct CommandWrite {
  // `destination` decides whether a backup is taken: a STARTUP.BIN is backed up before it changes
  // (never in a dry run), and the backup is removed again when the write fails with the image
  // unchanged.
  CommandWrite(const std::string& destination, bool dryRun);
  CommandWrite(const CommandWrite&) = delete;
  CommandWrite& operator=(const CommandWrite&) = delete;

  WriteRequest request;
  WriteReport report;
  std::string backup;  // the backup's path once one was made

  // After a successful write: the line that says where the backup is (when one was made).
  void SayBackup(UserInterface& ui) const;
};

// The dry run's report, a few lines, for the write of the image to `destination`.
std::string DescribeWrite(const WriteReport& report, const std::string& destination);

// A number as 0x-prefixed hexadecimal.
std::string Hex(int64_t value);

}  // namespace zab::cli
