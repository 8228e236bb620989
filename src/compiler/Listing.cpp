/*
 * Turns a binary image into text lines. ListImage steps through it with the shared instruction
 * walk, and for each instruction Line prints the offset, the raw bytes padded to a six-byte
 * column, and a description that Operands builds from the opcode table's operand kind. An
 * instruction cut off by the end of the image ends the listing, with a note of how many of its
 * bytes are present.
 */
#include "compiler/Listing.h"

#include <cstdio>

#include "compiler/Encoders.h"
#include "compiler/InstructionSet.h"
#include "compiler/InstructionWalk.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"

namespace zab {
namespace {

// Width of the raw column: a memory write's six header bytes.
constexpr int kRawColumn = kMemWriteHeader;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string RawBytes(const uint8_t* bytes, int64_t count) {
  std::string out;
  char text[4];
  for (int64_t i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, i == 0 ? "%02X" : " %02X", bytes[i]);
    out += text;
  }
  return out;
}

// The raw column is 6 * 3 - 1 = 17 characters wide (six "XX" bytes with single spaces between
// them), so every description starts in the same column.
std::string Line(int64_t offset, const uint8_t* bytes, int64_t rawCount, const std::string& what) {
  char head[16];
  std::snprintf(head, sizeof head, "%08llX  ", static_cast<unsigned long long>(offset));
  std::string raw = RawBytes(bytes, rawCount);
  const size_t width = kRawColumn * 3 - 1;
  if (raw.size() < width) raw.append(width - raw.size(), ' ');
  return head + raw + "  " + what + "\n";
}

// A name from the image may hold any byte: control bytes are shown as \xNN so that every
// instruction stays on one line of the listing.
std::string Printable(const std::string& text) {
  std::string out;
  char escaped[8];
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// Called only for instructions that lie wholly inside the image, so reading the operand bytes and
// a memory write's data stays in bounds.
std::string Operands(const uint8_t* at) {
  const uint8_t op = at[0];
  const OpcodeInfo& info = InfoOf(op);
  switch (info.operand) {
    case OperandKind::Target:
    case OperandKind::MemoryAddress: return " " + Hex(static_cast<uint32_t>(ReadLE32(at + 1)));
    case OperandKind::Count8: return " " + std::to_string(at[1]);
    case OperandKind::Count16: return " " + std::to_string(at[1] | (at[2] << 8));
    case OperandKind::Count32:
    case OperandKind::Value: return " " + std::to_string(ReadLE32(at + 1));
    case OperandKind::MemWriteData: {
      const int32_t address = ReadLE32(at + 1);
      const int64_t n = at[kMemWriteCountAt];
      std::string out = " " + Hex(static_cast<uint32_t>(address)) + " n=" + std::to_string(n);
      if (n > 0) out += " " + RawBytes(at + kMemWriteHeader, n);
      // Data written to the file or sound name address is also shown as text: up to the first zero
      // or all n bytes, converted from code page 932.
      if ((address == kFileNameAddress || address == kSoundNameAddress) && n > 0) {
        int64_t len = 0;
        while (len < n && at[kMemWriteHeader + len] != 0) ++len;
        out +=
            " \"" +
            Printable(Cp932ToUtf8(std::string(reinterpret_cast<const char*>(at + kMemWriteHeader),
                                              static_cast<size_t>(len)))) +
            "\"";
      }
      return out;
    }
    case OperandKind::Raw4:
    case OperandKind::None: break;
  }
  return "";
}

}  // namespace

std::string ListImage(const uint8_t* image, int64_t length) {
  std::string out;
  for (const Instruction& ins : WalkInstructions(image, length)) {
    const std::string name = ins.Info().name.empty() ? "(byte)" : std::string(ins.Info().name);
    const int64_t left = ins.Present();
    // Checked before CutOff: with the count byte missing, the length taken from a zero count means
    // nothing, so only "at least 6" is reported.
    if (ins.CountCutOff()) {
      out += Line(ins.offset, ins.Bytes(), left,
                  name + " (cut off: " + std::to_string(left) + " of at least 6 bytes)");
      break;
    }
    if (ins.CutOff()) {
      out += Line(ins.offset, ins.Bytes(), left,
                  name + " (cut off: " + std::to_string(left) + " of " +
                      std::to_string(ins.length) + " bytes)");
      break;
    }
    // A memory write shows only its six header bytes in the raw column; its data appear in the
    // description.
    out += Line(ins.offset, ins.Bytes(), LengthNeedsCount(ins.op) ? kMemWriteHeader : ins.length,
                name + Operands(ins.Bytes()));
  }
  return out;
}

}  // namespace zab
