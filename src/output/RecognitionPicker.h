#pragma once
// The recognition-word picker as a model without any toolkit: a list of words, a number field and
// OK. The Qt dialog and zabc drive it through the request of the UserInterface port
// (base/UserInterface.h), which says how a front end runs it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/UserInterface.h"
#include "output/OutputContext.h"

namespace zab {

constexpr int32_t kRecognitionNumberMin = 1;
constexpr int32_t kRecognitionNumberMax = 472;

class RecognitionPicker final : public RecognitionWordRequest {
 public:
  RecognitionPicker(OutputContext& context, int32_t presetNumber);

  // The field shows the preset; the list is loaded from Ninshiki.csv when the context has none
  // yet (message 107 and a disabled list when the file cannot be read), filled in file order, and
  // the last entry whose number is the preset is selected.
  // A list in another encoding than code page 932 is said to be so (215) as it is loaded.
  void Open() override;
  // Open() for an answer that is a number already (zabc: --word N, or the preset): a list loaded
  // before is shown, but none is looked for, and nothing is said about a missing one.
  void OpenWithoutLoading() override;

  const std::vector<std::string>& Items() const override { return items_; }  // UTF-8 display texts
  bool ListEnabled() const override { return listEnabled_; }
  int SelectedIndex() const override { return selected_; }  // -1 when nothing is selected

  // A selection change: an entry numbered above 0 puts its number into the field.
  void Select(int index) override;

  const std::string& FieldText() const override { return fieldText_; }
  void SetFieldText(const std::string& text) override { fieldText_ = text; }

  // OK: the field must hold an integer from 1 to 472. Otherwise a message is shown and false
  // comes back; a valid number becomes recognitionNumber() and true comes back.
  bool Accept() override;

  int32_t recognitionNumber() const { return recognitionNumber_; }

  // Whether the accepted number becomes the next preset (BINARY_DISPATCH). A number a person
  // picks does; one given for a single run (zabc --word) does not.
  bool keptAsPreset() const { return keptAsPreset_; }
  void KeepAsPreset(bool keep) override { keptAsPreset_ = keep; }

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
