#pragma once
// The questions zabc's commands may ask, by message number: what each asks in a few English
// words and the answers it takes. Each subcommand declares once which ones it may ask; its --help
// lists them, and a question left unanswered says which --answer would answer it.

#include <CLI/CLI.hpp>

#include <initializer_list>
#include <string>

#include "base/UserInterface.h"

namespace zab::cli {

// The answers a question with these buttons takes, e.g. "yes|no|cancel".
std::string AnswerChoices(Buttons buttons);

// Adds to the subcommand's help the questions it may ask, by message number (each must be one of
// the table's), and how they are answered without a terminal.
void DeclareQuestions(CLI::App& sub, std::initializer_list<int> numbers);

}  // namespace zab::cli
