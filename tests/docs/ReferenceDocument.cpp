#include "docs/ReferenceDocument.h"

#include <cctype>
#include <sstream>

namespace zab::test {
namespace {

// One fenced block; line is the 1-based line of its opening fence, and body holds each inner line
// followed by a line feed.
struct Fence {
  int line = 0;
  std::string kind;                // the info string's first word
  std::vector<std::string> words;  // the rest of it
  std::string body;
};

// Splits at runs of whitespace, so "  83   84 " gives two words and a blank text gives none.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Any line starting ``` opens a fence when none is open, and closes the open one otherwise,
// whatever follows the backticks. Lines outside fences are dropped.
std::vector<Fence> ReadFences(const std::string& markdown, std::vector<std::string>& problems) {
  std::vector<Fence> fences;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  Fence* open = nullptr;
  while (std::getline(in, line)) {
    ++number;
    // A CR is dropped, so a page saved with CR LF reads as one with line feeds: no CR reaches a
    // kind, a word or a body.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
        continue;
      }
      Fence f;
      f.line = number;
      std::vector<std::string> words = Words(line.substr(3));
      if (!words.empty()) {
        f.kind = words.front();
        f.words.assign(words.begin() + 1, words.end());
      }
      fences.push_back(f);
      // The block is in the list before its body is read; lines after it are appended through this
      // pointer until the closing fence.
      open = &fences.back();
      continue;
    }
    if (open) open->body += line + "\n";
  }
  // A fence left open at the end still yields its block, with the body read so far, as well as
  // this problem.
  if (open) problems.push_back("line " + std::to_string(open->line) + ": fence never closed");
  return fences;
}

// Each word is KEY or KEY=VALUE. led, face, crlf and file take no number; torque and startwait
// need one; callwait's is optional and leaves callRatio as it was when absent. The first unknown
// key stops the read.
bool ReadOptions(const std::vector<std::string>& words, CompileOptions& options, std::string& file,
                 bool& crlf, std::string& problem) {
  for (const std::string& w : words) {
    const size_t eq = w.find('=');
    const std::string key = w.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
    try {
      if (key == "led")
        options.moveLedAddresses = true;
      else if (key == "face")
        options.rewriteFaceTests = true;
      else if (key == "torque")
        options.limitServoTorque = true, options.servoTorque = std::stoi(value);
      else if (key == "startwait")
        options.startWaitCheck = true, options.startWaitTime = std::stoi(value);
      else if (key == "callwait") {
        options.callWait = true;
        if (!value.empty()) options.callRatio = std::stoi(value);
      } else if (key == "file")
        file = value;
      else if (key == "crlf")
        crlf = true;
      else {
        problem = "unknown option " + w;
        return false;
      }
    } catch (const std::exception&) {
      problem = "option without a number: " + w;
      return false;
    }
  }
  return true;
}

// Each word must be exactly two hexadecimal digits, so "83 8" fails on "8" and "083" fails as a
// whole. Bytes read before the failing word stay in `bytes`.
bool ReadHex(const std::string& body, std::vector<uint8_t>& bytes, std::string& problem) {
  std::istringstream in(body);
  for (std::string line; std::getline(in, line);) {
    // Everything from "#" to the line's end is a remark, so "83  # return" gives the one byte
    // 0x83.
    line = line.substr(0, line.find('#'));
    for (const std::string& pair : Words(line)) {
      if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
          !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
        problem = "not a byte: " + pair;
        return false;
      }
      bytes.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
    }
  }
  return true;
}

// The text as a file saved with CR LF line ends holds it.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A CR goes before every line feed, even one already behind a CR: "a\nb\n" becomes
    // "a\r\nb\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

ReferenceDocument ReadReferenceDocument(const std::string& markdown) {
  ReferenceDocument doc;
  const std::vector<Fence> fences = ReadFences(markdown, doc.problems);
  std::map<std::string, std::string> called;
  std::string textSource;
  // Prefixes every problem with the line of the fence it concerns.
  auto problem = [&doc](const Fence& f, const std::string& what) {
    doc.problems.push_back("line " + std::to_string(f.line) + ": " + what);
  };

  for (size_t i = 0; i < fences.size(); ++i) {
    const Fence& f = fences[i];
    if (f.kind == "message") {
      if (f.words.size() != 1) {
        problem(f, "```message needs the message number");
        continue;
      }
      std::string text = f.body;
      // A body always ends with a line feed, so the block "two" + newline + "lines" gives the text
      // "two\nlines".
      if (!text.empty()) text.pop_back();  // the last line's feed is no part of the text
      // A number that atoi cannot read becomes 0.
      doc.messages.push_back({f.line, std::atoi(f.words[0].c_str()), text});
      continue;
    }
    if (f.kind == "txt") {
      textSource = f.body;
      continue;
    }
    if (f.kind == "bin") {
      DecompileExample example;
      example.line = f.line;
      std::string why;
      const Fence* next = i + 1 < fences.size() ? &fences[i + 1] : nullptr;
      // The partner block is consumed only when it has the right kind; otherwise it stays to be
      // read in its own turn.
      if (!next || (next->kind != "decompiled" && next->kind != "refused")) {
        problem(f, "a ```bin example must be followed by a ```decompiled or ```refused block");
        continue;
      }
      ++i;
      // Bad hex is charged to the ```bin fence, and its partner has already been consumed.
      if (!ReadHex(f.body, example.program, why)) {
        problem(f, why);
        continue;
      }
      if (next->kind == "decompiled") {
        example.statements = next->body;
      } else {
        const std::vector<std::string> words = Words(next->body);
        // "225 at 0x1" gives refusal 225, and the offset stays the text "0x1".
        if (words.size() != 3 || words[1] != "at") {
          problem(*next, "```refused needs \"NUMBER at OFFSET\"");
          continue;
        }
        example.refusal = std::atoi(words[0].c_str());
        example.offset = words[2];
      }
      doc.decompiles.push_back(std::move(example));
      continue;
    }
    // Other kinds, and ```hex or ```fails blocks not taken as a partner, are passed over here.
    if (f.kind != "zm4") continue;

    ReferenceExample example;
    example.line = f.line;
    std::string file;
    std::string why;
    bool crlf = false;
    // On a bad option the example is dropped without consuming the next block; that block is then
    // passed over as an unknown kind.
    if (!ReadOptions(f.words, example.options, file, crlf, why)) {
      problem(f, why);
      continue;
    }
    example.source = crlf ? WithCrLf(f.body) : f.body;
    if (!file.empty()) {
      // A called file is held for the next program; a second file with the same name replaces the
      // first.
      called[file] = example.source;
      continue;
    }
    const Fence* next = i + 1 < fences.size() ? &fences[i + 1] : nullptr;
    if (!next || (next->kind != "hex" && next->kind != "fails")) {
      problem(f, "a ```zm4 example must be followed by a ```hex or ```fails block");
      continue;
    }
    ++i;
    if (next->kind == "hex") {
      if (!ReadHex(next->body, example.image, why)) {
        problem(*next, why);
        // Bad hex drops the example, but the called files and text source held so far stay for the
        // next program.
        continue;
      }
    } else {
      example.expectFailure = true;
      std::istringstream lines(next->body);
      for (std::string line; std::getline(lines, line);) {
        // "at POSITION" sets the position; the words of any other line are message numbers, kept
        // in order.
        if (line.rfind("at ", 0) == 0) {
          example.position = line.substr(3);
          continue;
        }
        for (const std::string& n : Words(line)) example.messages.push_back(std::atoi(n.c_str()));
      }
    }
    // Held files and the text source belong to this example only; clearing them after the move
    // leaves the next example starting empty.
    example.calledFiles = std::move(called);
    called.clear();
    example.textSource = std::move(textSource);
    textSource.clear();
    doc.examples.push_back(std::move(example));
  }
  // Anything still held at the end had no program to take it.
  if (!called.empty()) doc.problems.push_back("a called file with no program after it");
  if (!textSource.empty()) doc.problems.push_back("a ```txt block with no ```zm4 after it");
  return doc;
}

}  // namespace zab::test
