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

namespace zab {
namespace {

// Operator tags, told apart by their first three characters; row r emits OP_ADD + r.
constexpr std::array<std::string_view, 15> kOperatorTags = {
    "<add/>", "<sub/>", "<mul/>", "<div/>", "<mod/>", "<and/>", "<or/>", "<xor/>",
    "<not/>", "<eq/>",  "<ne/>",  "<gt/>",  "<ge/>",  "<lt/>",  "<le/>"};
// The rows as they are compared: their first three characters, prepared once.
template <size_t... Row>
constexpr std::array<NoCaseMarker, sizeof...(Row)> OperatorMarkers(std::index_sequence<Row...>) {
  return {NoCaseMarker(kOperatorTags[Row].substr(0, 3))...};
}
constexpr auto kOperatorMarkers = OperatorMarkers(std::make_index_sequence<kOperatorTags.size()>());
constexpr NoCaseMarker kLoadTag("<mem_r size=");
constexpr NoCaseMarker kStoreTag("<mem_w size=");
constexpr NoCaseMarker kConstTag("<const data=");
constexpr NoCaseMarker kJumpTag("<jump");
constexpr int kRowSub = 1;
constexpr int kRowEq = 9;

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

// The opcode for a load or store size digit, or 0 for a size the robot has no instruction for.
uint8_t SizedOpcode(uint8_t digit, uint8_t op1) {
  switch (digit) {
    case '1': return op1;
    case '2': return static_cast<uint8_t>(op1 + 1);
    case '4': return static_cast<uint8_t>(op1 + 2);
    case '8': return static_cast<uint8_t>(op1 + 3);
    default: return 0;
  }
}

}  // namespace

std::vector<std::string_view> CalcTagTexts() {
  std::vector<std::string_view> texts(kOperatorTags.begin(), kOperatorTags.end());
  for (const NoCaseMarker* operand : {&kLoadTag, &kStoreTag, &kConstTag, &kJumpTag}) {
    texts.push_back(operand->text());
  }
  return texts;
}

// <calc> ... </calc>: each tag inside becomes one instruction of the robot's expression stack.
bool EncodeCalc(CompileContext& context) {
  if (!RecordStatementAddress(context)) return false;
  context.compile.cursor += 6;  // "<calc>"
  const int32_t blockEnd = FindText(context, context.compile.cursor, "</calc>");
  if (blockEnd == kNotFound) return Reject(context, EditorText::ErrorBlockNotClosed, {"calc"});
  FaceState face = FaceState::Off;

  for (;;) {
    const int32_t tag = FindByte(context, context.compile.cursor, '<');
    if (tag == kNotFound || tag >= blockEnd) break;
    context.compile.cursor = tag;

    const int row = MatchTag(context, tag, kOperatorMarkers,
                             [](const NoCaseMarker& m) -> const NoCaseMarker& { return m; });
    if (row >= 0) {
      uint8_t op = static_cast<uint8_t>(OP_ADD + row);
      if (face != FaceState::Off && row == kRowSub) op = OP_DIV;
      if (face != FaceState::Off && row == kRowEq) op = ComparisonFor(face);
      if (!EmitByte(context, op)) return false;
      context.compile.cursor += 3;
      continue;
    }

    const bool load = StartsWithNoCase(context, tag, kLoadTag);
    if (load || StartsWithNoCase(context, tag, kStoreTag)) {
      context.compile.cursor += 13;  // onto the size digit
      const uint8_t op = SizedOpcode(context.SourceAt(context.compile.cursor), load ? OP_LOAD1 : OP_STORE1);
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
      context.compile.cursor += 13;  // onto the number
      CheckNumber(context, context.compile.cursor, tag);
      int32_t value = ParseNumberClamped(context, context.compile.cursor);
      if (face != FaceState::Off) {
        if (value == 0) face = FaceState::Greater;
        else if (value == 1) face = FaceState::Equal;
        else if (value == 2) face = FaceState::Less;
        value = 2;
      }
      if (!EmitLE32(context, value)) return false;
      continue;
    }

    if (StartsWithNoCase(context, tag, kJumpTag)) {
      context.compile.cursor += 6;
      if (!EmitByte(context, OP_JUMP_IF)) return false;
      if (!ReadTargetOperand(context, blockEnd)) {
        return Reject(context, EditorText::ErrorAddressMissing, {"jump"}, tag);
      }
      continue;
    }

    // Nothing else belongs in an expression.
    return Reject(context, EditorText::ErrorNotInCalc, {TagNameAt(context, tag)}, tag);
  }

  context.compile.cursor = blockEnd + 7;  // past "</calc>"
  return true;
}

}  // namespace zab
