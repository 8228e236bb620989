#pragma once
// Small pieces the benchmarks share: a prompter that answers nothing and remembers the last box,
// a scratch folder that lives for the whole run, and a wall-clock stopwatch.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "base/UserInterface.h"

namespace zab::bench {

class QuietUserInterface : public UserInterface {
 public:
  Answer ShowMessage(int number, const std::string& text, Buttons, Icon,
                     const MessageExtras&) override {
    lastNumber = number;
    lastText = text;
    return Answer::Ok;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  bool PickRecognitionWord(RecognitionWordRequest&) override { return false; }
  int lastNumber = 0;
  std::string lastText;
};

// A folder under the temporary folder, removed at exit.
const std::string& ScratchFolder();

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace zab::bench
