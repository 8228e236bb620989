/*
 * Builds a subcommand's help footer from the questions it declares: a heading on how unanswered
 * ones are settled, then one indented line for each question with its message number, the answers
 * its buttons take and its gist. Declaring none gives a single line instead.
 */
#include "cli/Questions.h"

#include <cstdio>

namespace zab::cli {

std::string AnswerChoices(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "ok";
    case Buttons::OkCancel: return "ok|cancel";
    case Buttons::YesNo: return "yes|no";
    case Buttons::YesNoCancel: return "yes|no|cancel";
  }
  return "";
}

void DeclareQuestions(CLI::App& sub, const DeclaredQuestions& questions) {
  if (questions.empty()) {
    sub.footer("It asks no questions.");
    return;
  }
  std::string text =
      "Questions it may ask (asked on the terminal; otherwise answered by --answer N=ANSWER, "
      "and left unanswered they are answered no, or cancel where that is offered):";
  for (MessageId id : questions) {
    // Both are there: DeclaredQuestions was checked against both tables when zabc was compiled.
    const QuestionForm& form = *FindQuestion(id);
    char head[48];
    // The answers column is padded to 13 characters, the width of yes|no|cancel, so every gist
    // starts in the same column.
    std::snprintf(head, sizeof head, "\n  %d  %-13s  ", MessageNumber(id),
                  AnswerChoices(form.buttons).c_str());
    text += head;
    text += GistOf(id);
  }
  sub.footer(text);
}

}  // namespace zab::cli
