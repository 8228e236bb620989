#include <array>
#include <string_view>
#include <utility>

#include "compiler/AddressTable.h"
#include "compiler/CompileFailure.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/LanguageTags.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"
#include "platform/ByteOrder.h"

namespace zab {
namespace {

// Operator tags and the instruction each one is; a tag is told apart by its first three
// characters.
struct OperatorRow {
  std::string_view tag;
  Opcode op;
};
constexpr std::array<OperatorRow, 15> kOperators = {{{"<add/>", OP_ADD},
                                                     {"<sub/>", OP_SUB},
                                                     {"<mul/>", OP_MUL},
                                                     {"<div/>", OP_DIV},
                                                     {"<mod/>", OP_MOD},
                                                     {"<and/>", OP_AND},
                                                     {"<or/>", OP_OR},
                                                     {"<xor/>", OP_XOR},
                                                     {"<not/>", OP_NOT},
                                                     {"<eq/>", OP_EQ},
                                                     {"<ne/>", OP_NE},
                                                     {"<gt/>", OP_GT},
                                                     {"<ge/>", OP_GE},
                                                     {"<lt/>", OP_LT},
                                                     {"<le/>", OP_LE}}};
constexpr size_t kOperatorPrefix = 3;

// Each operator is a one-byte instruction of its own, and no two rows share the three characters
// that tell them apart (the first match would hide the other).
constexpr bool OperatorsAreDistinct() {
  for (size_t a = 0; a < kOperators.size(); ++a) {
    const OperatorRow& row = kOperators[a];
    if (row.tag.size() < kOperatorPrefix || InstructionLength(row.op) != 1) return false;
    for (size_t b = a + 1; b < kOperators.size(); ++b) {
      if (kOperators[b].op == row.op) return false;
      if (EqualsNoCase(row.tag.substr(0, kOperatorPrefix),
                       kOperators[b].tag.substr(0, kOperatorPrefix))) {
        return false;
      }
    }
  }
  return true;
}
static_assert(OperatorsAreDistinct());

// The rows as they are compared: their first three characters, prepared once.
template <size_t... Row>
constexpr std::array<NoCaseMarker, sizeof...(Row)> OperatorMarkers(std::index_sequence<Row...>) {
  return {NoCaseMarker(kOperators[Row].tag.substr(0, kOperatorPrefix))...};
}
constexpr auto kOperatorMarkers = OperatorMarkers(std::make_index_sequence<kOperators.size()>());

// The face-direction test of first-generation programs loads the face byte at 0xF83 and compares
// it for equality with 0, 1 or 2. The second generation keeps the direction differently: the
// constant becomes 2, the subtraction a division, and the equality the matching comparison.
constexpr int32_t kFaceDirectionAddress = 0xF83;
enum class FaceState { Off, Armed, Greater, Equal, Less };

uint8_t ComparisonFor(FaceState state) {
  switch (state) {
    case FaceState::Greater: return OP_GT;
    case FaceState::Less: return OP_LT;
    default: return OP_EQ;  // Equal, and Armed before any constant chose a comparison
  }
}

// The load and store instructions by their size digit; a size the robot has no instruction for
// has no row.
struct SizedRow {
  uint8_t digit;
  Opcode load;
  Opcode store;
};
constexpr std::array<SizedRow, 4> kSized = {{
    {'1', OP_LOAD1, OP_STORE1},
    {'2', OP_LOAD2, OP_STORE2},
    {'4', OP_LOAD4, OP_STORE4},
    {'8', OP_LOAD8, OP_STORE8},
}};

// Each is the opcode and the 4-byte address ReadAddressOperand appends.
constexpr bool SizedRowsTakeAnAddress() {
  for (const SizedRow& row : kSized) {
    for (Opcode op : {row.load, row.store}) {
      if (InfoOf(op).operand != OperandKind::MemoryAddress || InstructionLength(op) != 5)
        return false;
    }
  }
  return true;
}
static_assert(SizedRowsTakeAnAddress());
// A constant is the opcode and its int32; a conditional jump the opcode and its target.
static_assert(InfoOf(OP_CONST).operand == OperandKind::Value && InstructionLength(OP_CONST) == 5);
static_assert(HasTarget(OP_JUMP_IF) && InstructionLength(OP_JUMP_IF) == 5);

// The opcode for a load or store size digit, or 0 for a size the robot has no instruction for.
uint8_t SizedOpcode(uint8_t digit, bool load) {
  for (const SizedRow& row : kSized) {
    if (row.digit == digit) return load ? row.load : row.store;
  }
  return 0;
}

}  // namespace

std::vector<std::string_view> CalcTagTexts() {
  std::vector<std::string_view> texts;
  for (const OperatorRow& row : kOperators) texts.push_back(row.tag);
  for (const NoCaseMarker* operand : {&kMemReadTag, &kMemWriteTag, &kConstTag, &kJumpTag}) {
    texts.push_back(operand->text());
  }
  return texts;
}

// <calc> ... </calc>: each tag inside becomes one instruction of the robot's expression stack.
bool EncodeCalc(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  context.compile.cursor += LengthOf(kCalcTag);
  const int32_t blockEnd = FindText(context, context.compile.cursor, kCalcEnd);
  if (blockEnd == kNotFound) return Reject(context, EditorText::ErrorBlockNotClosed, {"calc"});
  FaceState face = FaceState::Off;

  for (;;) {
    const int32_t tag = FindByte(context, context.compile.cursor, '<');
    if (tag == kNotFound || tag >= blockEnd) break;
    context.compile.cursor = tag;

    const int row = MatchTag(context, tag, kOperatorMarkers,
                             [](const NoCaseMarker& m) -> const NoCaseMarker& { return m; });
    if (row >= 0) {
      uint8_t op = kOperators[static_cast<size_t>(row)].op;
      if (face != FaceState::Off && op == OP_SUB)
        op = OP_DIV;
      else if (face != FaceState::Off && op == OP_EQ)
        op = ComparisonFor(face);
      if (!EmitByte(context, op)) return false;
      context.compile.cursor += LengthOf(kOperatorMarkers[static_cast<size_t>(row)]);
      continue;
    }

    const bool load = StartsWithNoCase(context, tag, kMemReadTag);
    if (load || StartsWithNoCase(context, tag, kMemWriteTag)) {
      context.compile.cursor += PastTagAndOne(load ? kMemReadTag : kMemWriteTag);  // the size digit
      const uint8_t op = SizedOpcode(context.SourceAt(context.compile.cursor), load);
      const char* name = load ? "mem_r" : "mem_w";
      if (op == 0) {
        return Reject(context, EditorText::ErrorCalcSize,
                      {ValueAt(context, context.compile.cursor), name}, tag);
      }
      if (!EmitByte(context, op)) return false;
      if (!ReadAddressOperand(context, blockEnd)) {
        return Reject(context, EditorText::ErrorAddressMissing, {name}, tag);
      }
      if (load && context.compile.options.rewriteFaceTests &&
          ReadLE32(context.image.bytes.get() + context.image.length - 4) == kFaceDirectionAddress) {
        face = FaceState::Armed;
      }
      continue;
    }

    if (StartsWithNoCase(context, tag, kConstTag)) {
      if (!EmitByte(context, OP_CONST)) return false;
      context.compile.cursor += PastTagAndOne(kConstTag);  // onto the number
      CheckNumber(context, context.compile.cursor, tag);
      int32_t value = ParseNumberClamped(context, context.compile.cursor);
      if (face != FaceState::Off) {
        if (value == 0)
          face = FaceState::Greater;
        else if (value == 1)
          face = FaceState::Equal;
        else if (value == 2)
          face = FaceState::Less;
        value = 2;
      }
      if (!EmitLE32(context, value)) return false;
      continue;
    }

    if (StartsWithNoCase(context, tag, kJumpTag)) {
      context.compile.cursor += PastTagAndOne(kJumpTag);
      if (!EmitByte(context, OP_JUMP_IF)) return false;
      if (!ReadTargetOperand(context, blockEnd)) {
        return Reject(context, EditorText::ErrorAddressMissing, {"jump"}, tag);
      }
      continue;
    }

    // Nothing else belongs in an expression.
    return Reject(context, EditorText::ErrorNotInCalc, {TagNameAt(context, tag)}, tag);
  }

  context.compile.cursor = blockEnd + LengthOf(kCalcEnd);
  return true;
}

}  // namespace zab
