/*
 * Plays the user in the tests. Every box is recorded in boxes before it is answered. Questions
 * take their answers from the front of answers and file dialogs take theirs from files, while the
 * picker and address dialogs run the test's callbacks. Whatever the test did not script adds a
 * gtest failure and returns a refusal, so the code under test can go on.
 */
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace zab::test {

Answer ScriptedUserInterface::ShowMessage(int number, const std::string& text, Buttons buttons,
                                          Icon icon, const MessageExtras& extras) {
  boxes.push_back({number, text, buttons, icon, extras});
  // OK-only boxes never consume an answer, so answers holds replies to real questions only.
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question " << number << ": " << text;
    // A declining answer lets the code under test go on after the failure is recorded.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
  Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedUserInterface::ChooseFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  for (;;) {
    if (files.empty()) {
      ADD_FAILURE() << "unexpected file dialog (initial name '" << request.initialName << "')";
      return std::nullopt;
    }
    auto f = files.front();
    files.pop_front();
    // A choice the request declines keeps the dialog open: the next scripted file answers it.
    if (f && request.confirmChoice && !request.confirmChoice(*f)) continue;
    return f;
  }
}

bool ScriptedUserInterface::PickRecognitionWord(RecognitionWordRequest& p) {
  // The call is counted even when no picker is set, so a test can check how often one was asked
  // for.
  ++pickerCalls;
  if (!picker) {
    ADD_FAILURE() << "unexpected recognition-word picker";
    return false;
  }
  return picker(p);
}

bool ScriptedUserInterface::EditCardAddress(CardAddressRequest& request) {
  ++cardAddressCalls;
  if (!cardAddress) {
    ADD_FAILURE() << "unexpected card-address dialog";
    return false;
  }
  return cardAddress(request);
}

std::vector<int> ScriptedUserInterface::Numbers() const {
  std::vector<int> out;
  for (const auto& b : boxes) out.push_back(b.number);
  return out;
}

}  // namespace zab::test
