#pragma once
// Takes the program of one recognition word out of STARTUP.BIN as a stand-alone binary program:
// the inverse of the writer's patch, so that writing it back for the same word puts the same
// bytes where they were.

#include <cstdint>
#include <span>
#include <vector>

#include "base/Diagnostic.h"
#include "output/DispatchLookup.h"

namespace zab {

// A jump or call whose target lies before the program: it cannot follow the program when the
// program moves.
struct TargetBeforeProgram {
  int32_t offset = 0;  // the instruction's offset in the extracted program
  uint8_t opcode = 0;
  int32_t stored = 0;  // the target as STARTUP.BIN holds it
  // Fixed: kept as that position (the writer never moves it); Moves: it moves with the program
  // and means the same only where it stood; Lost: the writer would write it back as -1.
  enum class Kind { Fixed, Moves, Lost } kind = Kind::Moves;
};

struct ExtractedProgram {
  std::vector<uint8_t> bytes;  // the program, its targets as image offsets
  int64_t start = 0;           // file position of its first byte
  std::vector<TargetBeforeProgram> before;
};

// The program of a word's area, or why the area gives none.
struct Extraction {
  Status status;             // ok, or 196 / 197 with the error icon and the word's number
  ExtractedProgram program;  // when the status is ok
};

// The program of `slot`'s area. With an area header: the room behind it; without one: from the
// area's first byte, the measured room plus the header's 9 bytes. Zero bytes at the end that stand
// where an instruction would start are dropped. Targets into the program become offsets into it;
// every other target gets the value that the writer's relocation turns back into the stored one.
// It fails (196, 197, the error icon, the word's number) when the area holds no program or one
// above 1 MiB. An area without room in place that no other number shares holds no program of its
// own.
Extraction ExtractProgram(const ImagePieces& image, const DispatchSlot& slot);
Extraction ExtractProgram(std::span<const uint8_t> image, const DispatchSlot& slot);

// One warning (193, 194 or 195) for each target before the program, naming the instruction's
// offset and opcode and the target as stored.
std::vector<Diagnostic> TargetWarnings(const ExtractedProgram& program);

}  // namespace zab
