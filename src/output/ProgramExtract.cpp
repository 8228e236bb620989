#include "output/ProgramExtract.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "compiler/CompileContext.h"
#include "compiler/InstructionSet.h"
#include "compiler/InstructionWalk.h"
#include "platform/ByteOrder.h"

namespace zab {
namespace {

constexpr int32_t kNoTarget = -1;  // "no target": the writer leaves it as it is
constexpr int64_t kReadPiece = 1 << 20;

// The length without the writer's zero padding: from the first instruction start at which only
// zero bytes follow. Zero is a one-byte instruction, so inside such a run every byte is a start;
// zeros inside an instruction's operand are kept.
int64_t WithoutPadding(const std::vector<uint8_t>& bytes) {
  const auto lastNonZero =
      std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; });
  if (lastNonZero == bytes.rend()) return 0;
  const int64_t firstZero = bytes.rend() - lastNonZero;  // just after the last non-zero byte
  const int64_t length = static_cast<int64_t>(bytes.size());
  int64_t start = 0;
  for (const Instruction& ins : WalkInstructions(bytes.data(), length)) {
    if (ins.offset >= firstZero) break;
    start = ins.offset + ins.length;
  }
  return std::min(start, length);
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

std::vector<Diagnostic> TargetWarnings(const ExtractedProgram& program) {
  std::vector<Diagnostic> warnings;
  for (const TargetBeforeProgram& t : program.before) {
    MessageId id = MessageId::TargetBeforeProgramLost;
    if (t.kind == TargetBeforeProgram::Kind::Fixed) id = MessageId::TargetBeforeProgramFixed;
    if (t.kind == TargetBeforeProgram::Kind::Moves) id = MessageId::TargetBeforeProgramMoves;
    const std::string where =
        Hex(static_cast<uint32_t>(t.offset)) + " " + std::string(InfoOf(t.opcode).name);
    warnings.push_back(
        Diagnostic{id, Icon::Warning, {where, Hex(static_cast<uint32_t>(t.stored))}, std::nullopt});
  }
  return warnings;
}

Extraction ExtractProgram(std::span<const uint8_t> image, const DispatchSlot& slot) {
  return ExtractProgram(PiecesOf(image), slot);
}

Extraction ExtractProgram(const ImagePieces& image, const DispatchSlot& slot) {
  ExtractedProgram program;
  int64_t length = 0;
  if (slot.hasHeader) {
    program.start = static_cast<int64_t>(slot.area) + kAreaHeaderSize;
    length = slot.room;
  } else {
    program.start = slot.area;
    length = static_cast<int64_t>(slot.room) + kAreaHeaderSize;
  }
  // An area without room in place (its start would cover another area or the dispatch) holds no
  // program of its own.
  if (!slot.roomInPlace && slot.sharedWith.empty()) length = 0;
  if (program.start < 0) length = 0;
  // A header may promise more room than the file holds; the program cannot go beyond its end. The
  // area is read in pieces up to its last byte that is not zero: only that far can it be a
  // program, and a room of gigabytes is not held in memory to find out.
  int64_t lastNonZero = -1;
  for (int64_t at = 0; at < length;) {
    const int64_t size = std::min<int64_t>(length - at, kReadPiece);
    const std::vector<uint8_t> piece = image(program.start + at, size);
    for (size_t i = 0; i < piece.size(); ++i) {
      if (piece[i] != 0) lastNonZero = at + static_cast<int64_t>(i);
    }
    if (static_cast<int64_t>(piece.size()) < size) break;  // the file's end
    at += size;
  }
  if (lastNonZero >= kImageBufferSize) {
    return {Diagnostic{MessageId::ExtractTooLarge, Icon::Error, {std::to_string(slot.number)}}, {}};
  }
  // The instruction that holds the last byte that is not zero may take a few zero bytes behind
  // it: an OP_MEM_WRITE is at most 6 + 255 bytes long.
  const int64_t keep = std::min<int64_t>(length, lastNonZero + 1 + 6 + 255);
  if (keep > 0) program.bytes = image(program.start, keep);
  program.bytes.resize(static_cast<size_t>(WithoutPadding(program.bytes)));

  const int64_t n = static_cast<int64_t>(program.bytes.size());
  if (n == 0 || n > kImageBufferSize) {
    return {Diagnostic{n == 0 ? MessageId::NoProgramInArea : MessageId::ExtractTooLarge,
                       Icon::Error,
                       {std::to_string(slot.number)}},
            {}};
  }

  // The writer moves every target below the program's length (signed) except -1 by the base it
  // writes at, and leaves every other target as it is.
  const int64_t base = program.start;
  // The same walk as the writer's relocation: a cut-off last instruction ends it.
  for (const Instruction& ins : WalkInstructions(program.bytes.data(), n)) {
    if (ins.CutOff()) break;
    if (!HasTarget(ins.op)) continue;
    const int64_t offset = ins.offset;
    const uint8_t op = ins.op;
    uint8_t* operand = program.bytes.data() + offset + 1;
    const int64_t stored = ReadLE32(operand);
    if (stored == kNoTarget) continue;
    int64_t value = stored;                                          // past the end: as it is
    if (stored >= base && stored < base + n) value = stored - base;  // into the program
    if (stored < base) {
      TargetBeforeProgram before{static_cast<int32_t>(offset), op, static_cast<int32_t>(stored)};
      if (stored >= n) {
        before.kind = TargetBeforeProgram::Kind::Fixed;  // the writer never moves it
      } else {
        value = stored - base;  // moved by the base, it comes back as it was
        before.kind =
            value == kNoTarget ? TargetBeforeProgram::Kind::Lost : TargetBeforeProgram::Kind::Moves;
      }
      program.before.push_back(before);
    }
    WriteLE32(operand, static_cast<int32_t>(static_cast<uint32_t>(value)));
  }
  return {{}, std::move(program)};
}

}  // namespace zab
