/*
 * Backs the picker with plain state: Fill rebuilds the field text, item list and selection from
 * the preset and the context's word list, loading that list only when asked to and none is held
 * yet. Select and Accept then work on that state. Select reads context_.recognitionWords by the
 * same index as items_, so it relies on Fill having run first. Accept changes recognitionNumber_
 * only after ParseField finds an in-range integer; otherwise it shows a warning and leaves the
 * number as it was.
 */
#include "output/RecognitionPicker.h"

#include <limits>

#include "base/MessageCatalogue.h"
#include "output/RecognitionWords.h"
#include "platform/CodePage.h"

namespace zab {
namespace {

// The field's text as a whole integer: blanks around it, an optional sign and at least one digit.
// A number too large for 32 bits is still an integer, just out of range.
enum class FieldValue { NotInteger, OutOfRange, Valid };

// Examples: " -5 " parses to -5, which is below 1, so it is OutOfRange; "+" or "" is NotInteger;
// "4x" is NotInteger even after digits.
FieldValue ParseField(const std::string& text, int32_t& value) {
  size_t i = 0, end = text.size();
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return FieldValue::NotInteger;
  int64_t n = 0;
  bool huge = false;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return FieldValue::NotInteger;
    n = n * 10 + (text[i] - '0');
    // Clamping at the 32-bit maximum keeps n * 10 inside int64 however many digits follow, and
    // still marks the text as out of range.
    if (n > std::numeric_limits<int32_t>::max()) {
      huge = true;
      n = std::numeric_limits<int32_t>::max();
    }
  }
  if (huge) return FieldValue::OutOfRange;
  // Value is written before the range test, but Accept ignores it unless the result is Valid.
  value = static_cast<int32_t>(negative ? -n : n);
  if (value < kRecognitionNumberMin || value > kRecognitionNumberMax) return FieldValue::OutOfRange;
  return FieldValue::Valid;
}

}  // namespace

RecognitionPicker::RecognitionPicker(OutputContext& context, int32_t presetNumber)
    : context_(context), recognitionNumber_(presetNumber) {}

void RecognitionPicker::Open() { Fill(true); }

void RecognitionPicker::OpenWithoutLoading() { Fill(false); }

void RecognitionPicker::Fill(bool load) {
  fieldText_ = std::to_string(recognitionNumber_);
  items_.clear();
  selected_ = -1;
  listEnabled_ = true;
  // With no list held and load false, items stay empty and the list stays enabled, without any
  // message.
  if (!context_.recognitionWords) {
    if (!load) return;
    std::string foreignText;
    if (!LoadRecognitionWords(context_, &foreignText)) {
      listEnabled_ = false;
      if (context_.ui)
        ShowMessage(*context_.ui, MessageId::WordListNotRead, Buttons::Ok, Icon::Warning);
      return;
    }
    // The words it shows would be garbled: say why, once, as the list is read.
    if (!foreignText.empty() && context_.ui) {
      ShowMessage(*context_.ui, MessageId::WordListNotCp932, Buttons::Ok, Icon::Warning,
                  {foreignText, RecognitionListPath(context_)});
    }
  }
  const std::vector<RecognitionWord>& words = *context_.recognitionWords;
  for (size_t i = 0; i < words.size(); ++i) {
    items_.push_back(Cp932ToUtf8(words[i].word));
    // A later entry with the same number overwrites selected_, so the last match wins.
    if (words[i].number == recognitionNumber_) selected_ = static_cast<int>(i);
  }
}

void RecognitionPicker::Select(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  const int16_t number = (*context_.recognitionWords)[static_cast<size_t>(index)].number;
  // An entry numbered 0 or below is selected but leaves the field text unchanged.
  if (number > 0) fieldText_ = std::to_string(number);
}

bool RecognitionPicker::Accept() {
  int32_t value = 0;
  switch (ParseField(fieldText_, value)) {
    case FieldValue::NotInteger:
      if (context_.ui)
        ShowMessage(*context_.ui, MessageId::EnterInteger, Buttons::Ok, Icon::Warning);
      return false;
    case FieldValue::OutOfRange:
      if (context_.ui) {
        ShowMessage(*context_.ui, MessageId::EnterIntegerInRange, Buttons::Ok, Icon::Warning,
                    {std::to_string(kRecognitionNumberMin), std::to_string(kRecognitionNumberMax)});
      }
      return false;
    case FieldValue::Valid: break;
  }
  recognitionNumber_ = value;
  return true;
}

}  // namespace zab
