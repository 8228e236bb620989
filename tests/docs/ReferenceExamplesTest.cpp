// The language reference, docs/ZM4.md, is held to the compiler: every example in it compiles to
// the bytes it shows, every tag of the language has an example, and every message it and the
// message reference (docs/messages.md) quote is the tool's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/EditorTexts.h"
#include "base/MessageCatalogue.h"
#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Decompiler.h"
#include "compiler/LanguageTags.h"
#include "docs/ReferenceDocument.h"
#include "platform/Ascii.h"
#include "resolver/BlockNameResolver.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::ReferenceDocument;
using test::ReferenceExample;

// Each identifier that follows `prefix` in `code` (e.g. every X of MessageId::X).
std::vector<std::string> NamesAfter(const std::string& code, const std::string& prefix) {
  std::vector<std::string> names;
  for (size_t at = code.find(prefix); at != std::string::npos; at = code.find(prefix, at)) {
    at += prefix.size();
    size_t end = at;
    while (end < code.size() &&
           (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
      ++end;
    if (end > at) names.push_back(code.substr(at, end - at));
  }
  return names;
}

// The stretches of a text between its %N places.
std::vector<std::string> SplitAtPlaces(const std::string& text) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      parts.emplace_back();
      ++i;
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

const ReferenceDocument& Reference() {
  static const ReferenceDocument doc =
      test::ReadReferenceDocument(test::ReadText(ZAB_REFERENCE_PATH));
  return doc;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char pair[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    out += (i ? " " : "") + std::string(pair);
  }
  return out;
}

// What is wrong with one example, or "" when it does what the document says.
std::string CheckExample(const ReferenceExample& example) {
  test::TempDir dir;
  const std::string where = "example at line " + std::to_string(example.line) + ": ";
  if (!example.textSource.empty()) {
    test::WriteFile(dir.File("PROG.TXT"), example.textSource);
    test::ScriptedUserInterface ui;
    const Resolution resolved = ResolveText(ui, dir.File("PROG.TXT"));
    if (!resolved.status.ok()) return where + "the text source does not resolve";
    const std::string written = test::ReadText(resolved.zm4Path);
    if (written != example.source) return where + "the text source resolves to\n" + written;
  }
  for (const auto& [name, text] : example.calledFiles) test::WriteFile(dir.File(name), text);

  const TextCompile result = CompileText(example.source, example.options, "MAIN.ZM4", dir.path());
  std::vector<int> numbers;
  for (const Diagnostic& d : result.diagnostics) numbers.push_back(d.Number());
  if (example.expectFailure) {
    if (result.ok) return where + "compiles, but the document says it fails";
    if (numbers != example.messages) {
      std::string got;
      for (int n : numbers) got += std::to_string(n) + " ";
      return where + "fails with " + got;
    }
    if (!example.position.empty()) {
      for (const Diagnostic& d : result.diagnostics) {
        if (d.Number() == 110 && d.args.size() == 2 && d.args[1] != example.position) {
          return where + "fails at " + d.args[1];
        }
      }
    }
    return "";
  }
  if (!result.ok) {
    std::string got;
    for (const Diagnostic& d : result.diagnostics) got += d.Text() + "\n";
    return where + "does not compile:\n" + got;
  }
  if (result.image != example.image) {
    return where + "compiles to\n  " + Hex(result.image) + "\nthe document shows\n  " +
           Hex(example.image);
  }
  return "";
}

TEST(LanguageReference, EveryExampleCompilesToTheBytesItShows) {
  const ReferenceDocument& doc = Reference();
  for (const std::string& problem : doc.problems) ADD_FAILURE() << problem;
  ASSERT_FALSE(doc.examples.empty()) << "no examples found in " << ZAB_REFERENCE_PATH;
  for (const ReferenceExample& example : doc.examples) {
    const std::string wrong = CheckExample(example);
    EXPECT_TRUE(wrong.empty()) << wrong;
  }
}

// What is wrong with one decompile example, or "" when decompile does what the document says.
std::string CheckDecompile(const test::DecompileExample& example) {
  const std::string where = "decompile example at line " + std::to_string(example.line) + ": ";
  const Decompiled d = DecompileProgram(
      example.program.data(), static_cast<int64_t>(example.program.size()), "PROG.BIN", false);
  if (example.refusal != 0) {
    if (d.whole()) return where + "decompiles, but the document says it is refused";
    if (d.refusal->Number() != example.refusal || d.refusal->args.at(0) != example.offset) {
      return where + "is refused with " + std::to_string(d.refusal->Number()) + " at " +
             d.refusal->args.at(0);
    }
    return "";
  }
  if (!d.whole()) return where + "is refused with " + std::to_string(d.refusal->Number());
  std::string statements;
  size_t at = 0;
  while (at < d.text.size()) {
    size_t end = d.text.find('\n', at);
    end = end == std::string::npos ? d.text.size() : end + 1;
    if (d.text.compare(at, 2, "//") != 0) statements += d.text.substr(at, end - at);
    at = end;
  }
  if (statements != example.statements) return where + "gives\n" + statements;
  const TextCompile again = CompileText(d.zm4, CompileOptions{});
  if (!again.ok || again.image != example.program) {
    return where + "its source compiles to\n  " + Hex(again.image);
  }
  return "";
}

TEST(LanguageReference, EveryDecompileExampleGivesTheSourceItShows) {
  const ReferenceDocument& doc = Reference();
  ASSERT_FALSE(doc.decompiles.empty()) << "no decompile examples in " << ZAB_REFERENCE_PATH;
  for (const test::DecompileExample& example : doc.decompiles) {
    const std::string wrong = CheckDecompile(example);
    EXPECT_TRUE(wrong.empty()) << wrong;
  }
}

TEST(LanguageReference, EveryTagOfTheLanguageHasAnExample) {
  std::string examples;
  for (const ReferenceExample& example : Reference().examples) {
    examples += LowerAscii(example.source);
  }
  std::vector<std::string_view> tags = StatementTagTexts();
  const std::vector<std::string_view> calc = CalcTagTexts();
  tags.insert(tags.end(), calc.begin(), calc.end());
  ASSERT_GT(tags.size(), 20u);
  for (std::string_view tag : tags) {
    EXPECT_NE(examples.find(LowerAscii(std::string(tag))), std::string::npos)
        << tag << " has no example";
  }
}

// Every message of the catalogue, by its code name, with its number and text.
struct CatalogueEntry {
  const char* name;
  MessageId id;
};
constexpr CatalogueEntry kCatalogue[] = {
#define MESSAGE(id, number, text) {#id, MessageId::id},
#include "base/Messages.def"
#undef MESSAGE
};

TEST(LanguageReference, QuotesEveryMessageOfTheCompilerAndResolverExactly) {
  // The language reference quotes a few; the message reference quotes every one.
  const ReferenceDocument messages = test::ReadReferenceDocument(test::ReadText(ZAB_MESSAGES_PATH));
  for (const std::string& problem : messages.problems) ADD_FAILURE() << problem;
  std::set<int> quoted;
  for (const ReferenceDocument* doc : {&Reference(), &messages}) {
    const char* page = doc == &messages ? ZAB_MESSAGES_PATH : ZAB_REFERENCE_PATH;
    for (const test::QuotedMessage& m : doc->messages) {
      bool same = false;
      for (const CatalogueEntry& entry : kCatalogue) {
        same = same || (MessageNumber(entry.id) == m.number && MessageText(entry.id) == m.text);
      }
      EXPECT_TRUE(same) << page << " line " << m.line << ": message " << m.number
                        << " is not quoted as the tool writes it";
      quoted.insert(m.number);
    }
  }

  // What the compiler and the resolver can raise, as their code names it.
  std::vector<std::filesystem::path> files;
  for (const char* layer : {"compiler", "resolver"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZAB_SOURCE_DIR) + "/" + layer)) {
      if (entry.path().extension() == ".cpp") files.push_back(entry.path());
    }
  }
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    const std::string code = test::ReadText(file.string());
    ASSERT_FALSE(code.empty()) << file;
    for (const std::string& name : NamesAfter(code, "MessageId::")) {
      const auto entry = std::find_if(std::begin(kCatalogue), std::end(kCatalogue),
                                      [&](const CatalogueEntry& e) { return name == e.name; });
      if (entry == std::end(kCatalogue)) continue;
      const int number = MessageNumber(entry->id);
      if (number == 0) continue;  // parts of other texts
      EXPECT_TRUE(quoted.count(number)) << file << " raises " << number << " (" << name
                                        << "), which the reference does not describe";
    }
  }
}

// Every warning the compiler can give is described under its own words: each stretch of a
// warning's text between its %N places stands in the document as the command line prints it.
TEST(LanguageReference, DescribesEveryWarningInItsOwnWords) {
  const std::string document = test::ReadText(ZAB_REFERENCE_PATH);
  const EditorText warnings[] = {
#define MESSAGE_TEXT(id, text)
#define ERROR_TEXT(name, text, japanese)
#define WARNING_TEXT(name, text, japanese) EditorText::Warning##name,
#include "base/EditorTexts.def"
#undef MESSAGE_TEXT
#undef ERROR_TEXT
#undef WARNING_TEXT
  };
  ASSERT_GT(std::size(warnings), 0u);
  for (EditorText warning : warnings) {
    const std::string text(EnglishText(warning));
    for (const std::string& words : SplitAtPlaces(text)) {
      if (words.size() < 4) continue;  // quotes and brackets around a place
      EXPECT_NE(document.find(words), std::string::npos)
          << "the warning \"" << text << "\" is not described (missing: \"" << words << "\")";
    }
  }
}

// The checks above can fail: a wrong byte, a wrong message and an example without its
// expectation are each caught.
TEST(LanguageReference, TheCheckCatchesWhatIsWrong) {
  const ReferenceDocument doc = test::ReadReferenceDocument(
      "```zm4\n<return>\n```\n```hex\n83 84\n```\n"
      "```zm4\n<jump adr=\"5\">\n```\n```fails\n114 110\n```\n"
      "```zm4\n<mem_r size=\"1\">\n```\n```fails\n110\nat 0x00000001(2行)\n```\n"
      "```zm4\n<return>\n```\ntext\n```message 113\nwrong\n```\n");
  ASSERT_EQ(doc.examples.size(), 3u);
  EXPECT_NE(CheckExample(doc.examples[0]).find("compiles to\n  83 83"), std::string::npos);
  EXPECT_NE(CheckExample(doc.examples[1]).find("fails with 113 110"), std::string::npos);
  EXPECT_NE(CheckExample(doc.examples[2]).find("fails at 0000000000(2行)"), std::string::npos);

  // Saved with CR LF, the second wait starts at offset 17, where the jump goes; with line feeds
  // alone it starts at 16, and offset 17 leads on to the jump itself.
  const ReferenceDocument crlf = test::ReadReferenceDocument(
      "```zm4 crlf\n<wait data=\"1\">\n<wait data=\"2\">\n<jump adr=\"17\">\n```\n"
      "```hex\n88 01 88 02 81 04 00 00 00 83\n```\n");
  ASSERT_EQ(crlf.examples.size(), 1u);
  EXPECT_NE(CheckExample(crlf.examples[0]).find("compiles to\n  88 01 88 02 81 02 00 00 00 83"),
            std::string::npos)
      << CheckExample(crlf.examples[0]);
  ASSERT_EQ(doc.problems.size(), 1u);
  EXPECT_NE(doc.problems[0].find("line 20"), std::string::npos);
  EXPECT_NE(MessageText(113), doc.messages.at(0).text);

  const ReferenceDocument decompiles = test::ReadReferenceDocument(
      "```bin\n88 1E 83\n```\n```decompiled\n<wait data=\"31\">\n```\n"
      "```bin\n84 83\n```\n```refused\n225 at 0x1\n```\n");
  ASSERT_EQ(decompiles.decompiles.size(), 2u);
  EXPECT_NE(CheckDecompile(decompiles.decompiles[0]).find("gives\n<wait data=\"30\">"),
            std::string::npos);
  EXPECT_NE(CheckDecompile(decompiles.decompiles[1]).find("refused with 225 at 0x0"),
            std::string::npos);
}

}  // namespace
}  // namespace zab
