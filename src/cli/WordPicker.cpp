#include "cli/WordPicker.h"

#include <string>


namespace zab::cli {

std::function<bool(RecognitionPicker&)> WordAnswer(int word) {
  return [word](RecognitionPicker& picker) {
    picker.Open();
    picker.SetFieldText(std::to_string(word));
    return picker.Accept();
  };
}

void AddWordOption(CLI::App& sub, std::optional<int>& word) {
  sub.add_option("--word", word,
                 "Recognition number whose program STARTUP.BIN gets (default BINARY_DISPATCH)");
}

std::function<bool(RecognitionPicker&)> WordAnswer(const std::optional<int>& word,
                                                   const CompileContext& context) {
  return WordAnswer(word ? *word : context.settings.Number(SettingKey::BinaryDispatch));
}

}  // namespace zab::cli
