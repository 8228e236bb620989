#pragma once
// The scripted prompter of the tests: records every box (number, final text, buttons, icon) and
// answers questions from a queue. A question, file dialog or picker that the test did not script
// fails the test.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/UserInterface.h"

namespace zab::test {

struct RecordedBox {
  int number;
  std::string text;
  Buttons buttons;
  Icon icon;
  MessageExtras extras = {};  // what the window shows beneath the text
};

class ScriptedUserInterface : public UserInterface {
 public:
  Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                     const MessageExtras& extras) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool PickRecognitionWord(RecognitionWordRequest& picker) override;
  bool EditCardAddress(CardAddressRequest& request) override;

  // The numbers of the boxes shown so far, in order.
  std::vector<int> Numbers() const;

  std::vector<RecordedBox> boxes;
  std::deque<Answer> answers;  // for every box that is not OK-only
  // nullopt answers Cancel; a file the request's confirmChoice declines is followed by the next.
  std::deque<std::optional<std::string>> files;
  std::vector<FileDialogRequest> fileRequests;          // every file dialog asked for
  std::function<bool(RecognitionWordRequest&)> picker;  // runs the picker model; unset fails
  int pickerCalls = 0;
  std::function<bool(CardAddressRequest&)> cardAddress;  // runs the address dialog; unset fails
  int cardAddressCalls = 0;
};

}  // namespace zab::test
