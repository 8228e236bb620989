// zabc words [--words FILE]: the recognition words a write may be given by name, with their
// numbers, in the list's order (the order of the window's picker).
#include <iostream>

#include "cli/Command.h"
#include "cli/Questions.h"
#include "cli/WordPicker.h"
#include "output/RecognitionWords.h"
#include "platform/CodePage.h"

namespace zab::cli {
namespace {

struct WordsArgs {
  std::string wordsFile;
  CommonOptions common;
};

int RunWords(const WordsArgs& args) {
  OutputContext context(UserFilesOf(args.common));
  if (const Status list = LoadWordList(args.wordsFile, context); !list.ok()) {
    SayWordListUnread("words", list);
    // Ninshiki.csv is looked for in several folders: name each, so that the person sees where
    // to put it (the line above names only the first).
    if (args.wordsFile.empty()) {
      std::cerr << "zabc words: Ninshiki.csv was looked for in these places, in this order:\n";
      for (const std::string& place : RecognitionListPlaces(context))
        std::cerr << "  " << place << "\n";
      std::cerr << "Give another list with --words FILE." << std::endl;
    }
    return kExitFailure;
  }
  for (const RecognitionWord& w : *context.recognitionWords) {
    std::cout << w.number << '\t' << Cp932ToUtf8(w.word) << '\n';
  }
  std::cout << std::flush;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<WordsArgs>();
  CLI::App* sub = root.add_subcommand(
      "words", "List the recognition words (number, tab, word) that --word takes by name");
  sub->add_option("--words", args->wordsFile,
                  "Recognition-word list to read instead of Ninshiki.csv")
      ->type_name("FILE");
  AddSettingsOption(*sub, args->common.settings);
  DeclareQuestions(*sub, {});
  sub->callback([args, &exitCode] { exitCode = RunWords(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
