#pragma once
// Writes the largest program set the compiler takes: a main program that calls every other file,
// near 16 MiB of text in all, each file close to the 4096 address entries it may record, every
// statement kind, and an image near 1 MiB.

#include <cstddef>
#include <string>

namespace zab::bench {

struct ProgramSetShape {
  int calledFiles = 15;           // besides the main program
  size_t textBytes = 16'000'000;  // all files together, a little under the SourceBuffer
  int entriesPerFile = 3900;      // medit blocks and statements; forward jumps add pending entries
  int memWriteValues = 7;         // 16-bit values per memory write (image bulk, no entry)
  // Tags one letter away from a statement's name ("<retun>"), spread evenly over all files: each
  // compiles to nothing and is reported as a warning.
  int misspeltTags = 0;
};

struct ProgramSet {
  std::string mainPath;
  size_t textBytes = 0;  // what was written, all files
};

// Writes MAIN.ZM4 and CALL01.ZM4 ... into `folder` (which must exist).
ProgramSet WriteProgramSet(const std::string& folder, const ProgramSetShape& shape = {});

}  // namespace zab::bench
