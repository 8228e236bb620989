// zabc info STARTUP.BIN [--json] [--words FILE]: which recognition words of a start-up image carry
// programs, where their areas are and how much room they offer, exactly as a write would find them.
#include <nlohmann/json.hpp>

#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "base/Diagnostic.h"
#include "base/MessageCatalogue.h"
#include "cli/Command.h"
#include "cli/WordPicker.h"
#include "cli/WriteSupport.h"
#include "output/DispatchLookup.h"
#include "output/RecognitionWords.h"
#include "platform/CodePage.h"
#include "platform/FileContents.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab::cli {
namespace {

struct InfoArgs {
  std::string startup;
  std::string words;
  bool json = false;
  CommonOptions common;
};

// Number -> word (UTF-8) of the list read; the last entry of a number wins, as in the picker.
std::map<int, std::string> WordsOf(const OutputContext& context) {
  std::map<int, std::string> words;
  if (!context.recognitionWords) return words;
  for (const RecognitionWord& w : *context.recognitionWords) {
    words[w.number] = Cp932ToUtf8(w.word);
  }
  return words;
}

int RunInfo(const InfoArgs& args) {
  // Only the first 192 KiB and the areas the dispatch calls are read: an image may be large.
  FilePieces file(args.startup);
  auto cannotRead = [&file] {
    std::cerr << "zabc info: cannot read " << FileReason(file.error()) << std::endl;
    return kExitFailure;
  };
  if (!file.ok()) return cannotRead();
  const int64_t length = file.size();
  // A list named by --words that cannot be read fails as in every command that takes one. The
  // list found as the window finds it only adds the words: without it the areas are listed all
  // the same. The settings file only says where that list is.
  OutputContext context(UserFilesOf(args.common, !args.words.empty()));
  if (const Status list = LoadWordList(args.words, context); !list.ok() && !args.words.empty()) {
    SayWordListUnread("info", list);
    return kExitUsage;
  }
  const std::map<int, std::string> words = WordsOf(context);
  const std::vector<DispatchSlot> slots = FindAllDispatchSlots(
      [&file](int64_t position, int64_t size) { return file.Read(position, size); });
  if (!file.ok()) return cannotRead();

  if (args.json) {
    nlohmann::ordered_json doc;
    doc["length"] = length;
    doc["words"] = nlohmann::ordered_json::array();
    for (const DispatchSlot& slot : slots) {
      nlohmann::ordered_json entry;
      entry["number"] = slot.number;
      const auto w = words.find(slot.number);
      entry["word"] =
          w == words.end() ? nlohmann::ordered_json() : nlohmann::ordered_json(w->second);
      entry["offset"] = slot.area;
      entry["size"] = slot.room;
      // Only where it applies, so that the entries of ordinary areas stay as they were.
      if (!slot.sharedWith.empty()) entry["sharedWith"] = slot.sharedWith;
      if (!slot.roomInPlace && slot.sharedWith.empty()) entry["inPlace"] = false;
      doc["words"].push_back(entry);
    }
    // Words from the list may hold bytes that are not UTF-8 (U+FFFD replaces them already).
    std::cout << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    return kExitSuccess;
  }
  std::cout << args.startup << ": " << length << " bytes, " << slots.size()
            << " recognition words with a program\n";
  for (const DispatchSlot& slot : slots) {
    const auto w = words.find(slot.number);
    std::cout << std::setw(4) << slot.number << "  " << (w == words.end() ? "-" : w->second)
              << "  offset " << Hex(slot.area) << "  size " << slot.room
              << (slot.hasHeader ? "  (area header)" : "  (measured)");
    if (!slot.sharedWith.empty()) {
      std::cout << "  shared with";
      for (const int32_t other : slot.sharedWith) std::cout << " " << other;
    } else if (!slot.roomInPlace) {
      std::cout << "  no room in place";
    }
    std::cout << "\n";
  }
  std::cout << std::flush;
  return kExitSuccess;
}

void Setup(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<InfoArgs>();
  CLI::App* sub = root.add_subcommand(
      "info",
      "List the recognition words whose programs STARTUP.BIN holds, with each program "
      "area's offset and room as a write would find them");
  sub->add_option("startup", args->startup, "The robot's start-up image")->required();
  sub->add_flag("--json", args->json, "Print one JSON document");
  sub->add_option("--words", args->words,
                  "Recognition-word list (default: Ninshiki.csv beside the settings file)");
  AddSettingsOption(*sub, args->common.settings);
  sub->callback([args, &exitCode] { exitCode = RunInfo(*args); });
}

static CommandRegistrar reg(&Setup);

}  // namespace
}  // namespace zab::cli
