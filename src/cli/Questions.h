#pragma once
// The questions zabc's commands may ask, by message: what each asks in a few English words (its
// buttons and icon are the catalogue's, kQuestions). Each subcommand declares once which ones it
// may ask; its --help lists them with the answers they take, and a question left unanswered says
// which --answer would answer it.

#include <CLI/CLI.hpp>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "base/MessageCatalogue.h"
#include "base/UserInterface.h"

namespace zab::cli {

// The answers a question with these buttons takes, e.g. "yes|no|cancel".
std::string AnswerChoices(Buttons buttons);

// What a question zabc may ask is about, as its --help says it.
struct QuestionGist {
  MessageId id;
  const char* gist;
};
inline constexpr QuestionGist kQuestionGists[] = {
    {MessageId::ProgramNotFoundSwitchFolder,
     "a called file is not in the program folder: look in the main program's folder instead"},
    {MessageId::ConvertTextSource,
     "turn the text source into its ZM4 file (replaced) and read that"},
    {MessageId::HexTargetAsBlockName,
     "a jump target is still a hexadecimal address: take it as a block name"},
    {MessageId::OverwriteOriginal,
     "overwrite the word's original program in STARTUP.BIN (no: append the program at the end)"},
    {MessageId::ProgramAppended,
     "the program does not fit the word's area: append it at the end of STARTUP.BIN"},
    {MessageId::RestoreUnlistedBackup,
     "the file is no backup that zabc backups lists for that card folder: put it back all the "
     "same"},
};

constexpr const char* GistOf(MessageId id) {
  for (const QuestionGist& g : kQuestionGists) {
    if (g.id == id) return g.gist;
  }
  return nullptr;
}

namespace detail {
// Never defined: reached only while compiling a declaration of a question that is missing from
// kQuestions or kQuestionGists, which then fails to compile.
void QuestionWithoutGistOrForm();
}  // namespace detail

// The questions one subcommand may ask, in the order its help lists them; each is checked, when
// zabc is compiled, to be a question of the catalogue with a gist here.
class DeclaredQuestions {
 public:
  consteval DeclaredQuestions() = default;
  consteval DeclaredQuestions(std::initializer_list<MessageId> ids) {
    for (MessageId id : ids) {
      if (!FindQuestion(id) || !GistOf(id) || count_ == ids_.size()) {
        detail::QuestionWithoutGistOrForm();
      }
      ids_[count_++] = id;
    }
  }
  const MessageId* begin() const { return ids_.data(); }
  const MessageId* end() const { return ids_.data() + count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::array<MessageId, std::size(kQuestions)> ids_{};
  size_t count_ = 0;
};

// Adds to the subcommand's help the questions it may ask and how they are answered without a
// terminal.
void DeclareQuestions(CLI::App& sub, const DeclaredQuestions& questions);

}  // namespace zab::cli
