#include "cli/Questions.h"

#include <cstdio>
#include <stdexcept>

namespace zab::cli {
namespace {

struct QuestionInfo {
  int number;
  Buttons buttons;
  const char* gist;
};

// Every question the core may put to a person on the command line.
constexpr QuestionInfo kQuestions[] = {
    {117, Buttons::YesNo,
     "a called file is not in the program folder: look in the main program's folder instead"},
    {119, Buttons::YesNo, "turn the text source into its ZM4 file (replaced) and read that"},
    {121, Buttons::YesNoCancel, "a jump target is still a hexadecimal address: take it as a block name"},
    {128, Buttons::YesNoCancel,
     "overwrite the word's original program in STARTUP.BIN (no: append the program at the end)"},
    {129, Buttons::OkCancel,
     "the program does not fit the word's area: append it at the end of STARTUP.BIN"},
    {205, Buttons::YesNo,
     "the file is no backup that zabc backups lists for that card folder: put it back all the same"},
};

const QuestionInfo& Find(int number) {
  for (const QuestionInfo& q : kQuestions) {
    if (q.number == number) return q;
  }
  throw std::logic_error("zabc: question " + std::to_string(number) + " is not in the table");
}

}  // namespace

std::string AnswerChoices(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "ok";
    case Buttons::OkCancel: return "ok|cancel";
    case Buttons::YesNo: return "yes|no";
    case Buttons::YesNoCancel: return "yes|no|cancel";
  }
  return "";
}

void DeclareQuestions(CLI::App& sub, std::initializer_list<int> numbers) {
  if (numbers.size() == 0) {
    sub.footer("It asks no questions.");
    return;
  }
  std::string text =
      "Questions it may ask (asked on the terminal; otherwise answered by --answer N=ANSWER, "
      "and left unanswered they are answered no, or cancel where that is offered):";
  for (int number : numbers) {
    const QuestionInfo& q = Find(number);
    char head[48];
    std::snprintf(head, sizeof head, "\n  %d  %-13s  ", q.number, AnswerChoices(q.buttons).c_str());
    text += head;
    text += q.gist;
  }
  sub.footer(text);
}

}  // namespace zab::cli
