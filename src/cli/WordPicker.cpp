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

}  // namespace zab::cli
