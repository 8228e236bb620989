// The message reference, docs/messages.md, answers every message of the catalogue: each number
// has one heading "### N", and under it every text of that number quoted exactly as the tool
// shows it (a ```message N block) and a description of its own (cause and what to do). A message
// added to src/base/Messages.def fails this suite until the reference describes it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/MessageCatalogue.h"
#include "docs/ReferenceDocument.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

struct NumberedText {
  int number;
  std::string text;
};

// Every numbered text of the catalogue (the few texts numbered 0 are parts of others, or the
// reference lists them apart).
std::vector<NumberedText> CatalogueTexts() {
  std::vector<NumberedText> texts;
#define MESSAGE(id, number, text) \
  if ((number) != 0) texts.push_back({number, text});
#include "base/Messages.def"
#undef MESSAGE
  return texts;
}

// One "### N" section of the page: where it starts, the texts quoted in it, and whether it says
// anything besides its quotes.
struct Section {
  int line = 0;
  int headings = 0;
  std::vector<std::string> quoted;
  bool described = false;
};

// What the page fails to say about `texts`, one line per fault; empty when it describes them all.
std::vector<std::string> UndescribedMessages(const std::string& markdown,
                                             const std::vector<NumberedText>& texts) {
  std::vector<std::string> faults;
  std::map<int, Section> sections;
  Section* current = nullptr;
  std::istringstream in(markdown);
  bool inFence = false;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.rfind("```", 0) == 0) {
      inFence = !inFence;
      continue;
    }
    if (inFence) continue;
    if (line.rfind("#", 0) == 0) {
      current = nullptr;
      const size_t hashes = line.find_first_not_of('#');
      const std::string title = hashes == std::string::npos ? "" : line.substr(hashes);
      if (line.compare(0, 4, "### ") == 0 && !title.empty() &&
          title.find_first_not_of(" 0123456789") == std::string::npos) {
        const int number = std::stoi(title);
        current = &sections[number];
        if (current->headings++ == 0) current->line = lineNumber;
      }
      continue;
    }
    if (current && line.find_first_not_of(' ') != std::string::npos) current->described = true;
  }

  // The quotes, each given to the section it stands in.
  const test::ReferenceDocument doc = test::ReadReferenceDocument(markdown);
  for (const std::string& problem : doc.problems) faults.push_back(problem);
  for (const test::QuotedMessage& m : doc.messages) {
    const Section* owner = nullptr;
    for (const auto& [number, section] : sections) {
      if (section.line < m.line && (!owner || section.line > owner->line)) owner = &section;
    }
    if (m.number == 0) continue;  // the texts without a number stand in a section of their own
    if (!owner || owner != &sections[m.number]) {
      faults.push_back("line " + std::to_string(m.line) + ": message " + std::to_string(m.number) +
                       " is quoted outside its section \"### " + std::to_string(m.number) + "\"");
      continue;
    }
    sections[m.number].quoted.push_back(m.text);
  }

  for (const NumberedText& t : texts) {
    const std::string n = std::to_string(t.number);
    const auto found = sections.find(t.number);
    if (found == sections.end() || found->second.headings == 0) {
      faults.push_back("message " + n + " has no heading \"### " + n + "\"");
      continue;
    }
    const Section& s = found->second;
    if (s.headings > 1) faults.push_back("message " + n + " has more than one heading");
    bool quoted = false;
    for (const std::string& q : s.quoted) quoted = quoted || q == t.text;
    if (!quoted) {
      faults.push_back("message " + n + ": the text \"" + t.text +
                       "\" is not quoted under its heading as the tool shows it");
    }
    if (!s.described) faults.push_back("message " + n + " has no cause and fix beside its text");
  }
  return faults;
}

TEST(MessageReference, DescribesEveryMessageOfTheCatalogue) {
  const std::vector<NumberedText> texts = CatalogueTexts();
  ASSERT_GT(texts.size(), 50u);
  const std::string page = test::ReadText(ZAB_MESSAGES_PATH);
  ASSERT_FALSE(page.empty()) << ZAB_MESSAGES_PATH;
  for (const std::string& fault : UndescribedMessages(page, texts)) ADD_FAILURE() << fault;
}

// The check fails on each way a page can fall short: a number without a heading, a heading
// without the exact text, a text under another number's heading, a quote with nothing said about
// it, a number with two headings.
TEST(MessageReference, TheCheckCatchesWhatIsMissing) {
  const std::vector<NumberedText> texts = {
      {301, "one"}, {302, "two\nlines"}, {303, "three"}, {304, "four"}, {305, "five"}};
  const std::string page =
      "# Messages\n## Some\n"
      "### 302\n```message 302\ntwo\n```\nCause.\n"
      "### 303\n```message 304\nfour\n```\nCause.\n"
      "### 304\n```message 304\nfour\n```\n"
      "### 305\n```message 305\nfive\n```\nCause.\n### 305\nAgain.\n";
  const std::vector<std::string> faults = UndescribedMessages(page, texts);
  const std::vector<std::string> expected = {
      "line 9: message 304 is quoted outside its section \"### 304\"",
      "message 301 has no heading \"### 301\"",
      "message 302: the text \"two\nlines\" is not quoted under its heading as the tool shows it",
      "message 303: the text \"three\" is not quoted under its heading as the tool shows it",
      "message 304 has no cause and fix beside its text",
      "message 305 has more than one heading",
  };
  EXPECT_EQ(faults, expected);

  const std::string whole =
      "### 301\n```message 301\none\n```\nCause.\n### 302\n```message 302\ntwo\nlines\n```\n"
      "Cause.\n### 303\nCause.\n```message 303\nthree\n```\n### 304\n```message 304\nfour\n```\n"
      "Cause.\n### 305\n```message 305\nfive\n```\nCause.\n";
  EXPECT_TRUE(UndescribedMessages(whole, texts).empty());
}

}  // namespace
}  // namespace zab
