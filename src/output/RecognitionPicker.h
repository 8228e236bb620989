#pragma once
// The recognition-word picker as a model without any toolkit: a list of words, a number field and
// OK. The Qt dialog and zabc drive exactly this API.
//
// Whoever runs the picker (an implementation of UserInterface::PickRecognitionWord) calls Open()
// once first, then reflects Items(), ListEnabled(), SelectedIndex() and FieldText(), forwards the
// user's selection changes to Select() and typing to SetFieldText(), and on OK calls Accept():
// true closes the picker with recognitionNumber() set, false keeps it open (the message has been
// shown already).

#include <cstdint>
#include <string>
#include <vector>

#include "output/OutputContext.h"

namespace zab {

constexpr int32_t kRecognitionNumberMin = 1;
constexpr int32_t kRecognitionNumberMax = 472;

class RecognitionPicker {
 public:
  RecognitionPicker(OutputContext& context, int32_t presetNumber);

  // The field shows the preset; the list is loaded from Ninshiki.csv when the context has none
  // yet (message 107 and a disabled list when the file cannot be read), filled in file order, and
  // the last entry whose number is the preset is selected.
  // A list in another encoding than code page 932 is said to be so (215) as it is loaded.
  void Open();
  // Open() for an answer that is a number already (zabc: --word N, or the preset): a list loaded
  // before is shown, but none is looked for, and nothing is said about a missing one.
  void OpenWithoutLoading();

  const std::vector<std::string>& Items() const { return items_; }  // UTF-8 display texts
  bool ListEnabled() const { return listEnabled_; }
  int SelectedIndex() const { return selected_; }  // -1 when nothing is selected

  // A selection change: an entry numbered above 0 puts its number into the field.
  void Select(int index);

  const std::string& FieldText() const { return fieldText_; }
  void SetFieldText(const std::string& text) { fieldText_ = text; }

  // OK: the field must hold an integer from 1 to 472. Otherwise a message is shown and false
  // comes back; a valid number becomes recognitionNumber() and true comes back.
  bool Accept();

  int32_t recognitionNumber() const { return recognitionNumber_; }

  // Whether the accepted number becomes the next preset (BINARY_DISPATCH). A number a person
  // picks does; one given for a single run (zabc --word) does not.
  bool keptAsPreset() const { return keptAsPreset_; }
  void KeepAsPreset(bool keep) { keptAsPreset_ = keep; }

 private:
  OutputContext& context_;
  int32_t recognitionNumber_;
  std::vector<std::string> items_;
  bool listEnabled_ = true;
  int selected_ = -1;
  std::string fieldText_;
  bool keptAsPreset_ = true;

  void Fill(bool load);
};

}  // namespace zab
