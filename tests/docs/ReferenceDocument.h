#pragma once
// The language reference read as a test reads it: its example programs with the bytes each must
// compile to, the called files and text sources they need, and the message texts it quotes.
//
// Fenced blocks, by their info string:
//   ```zm4 [led] [face] [torque=N] [startwait=N] [callwait[=RATIO]] [crlf]   a program, compiled
//       as MAIN.ZM4 with those options (crlf: its lines ended by CR LF, as a file saved so); the
//       next fenced block says what it must give:
//   ```hex      the image, as hexadecimal byte pairs ("#" starts a remark to the line's end)
//   ```fails    the numbers of the messages the compile ends with, in order; a line
//               "at POSITION" gives the place that message 110 names (its %2)
//   ```zm4 file=NAME      a called file, written beside the next program compiled
//   ```txt      a text source with named jumps; the next ```zm4 block is what it resolves to
//   ```message N          the exact text of message N (a line break where the text has one)
//   ```bin      a binary program, as ```hex writes it, for zabc decompile; the next block says
//               what decompile makes of it:
//   ```decompiled   the statements of MAIN.TXT (its remark lines, those starting "//", aside)
//   ```refused      the message number decompile refuses with and the offset it names
// Each block's text is its lines, every one ended by a line feed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/CompileOptions.h"

namespace zab::test {

struct ReferenceExample {
  int line = 0;  // of the ```zm4 fence, for the failure report
  std::string source;
  CompileOptions options;
  std::map<std::string, std::string> calledFiles;
  std::string textSource;  // the .TXT it is resolved from, or empty
  bool expectFailure = false;
  std::vector<uint8_t> image;  // when it compiles
  std::vector<int> messages;   // when it fails
  std::string position;        // the place 110 names, when the example says
};

struct QuotedMessage {
  int line = 0;
  int number = 0;
  std::string text;
};

struct DecompileExample {
  int line = 0;  // of the ```bin fence
  std::vector<uint8_t> program;
  std::string statements;  // when it decompiles
  int refusal = 0;         // when it is refused: the message number...
  std::string offset;      // ...and the offset it names
};

struct ReferenceDocument {
  std::vector<ReferenceExample> examples;
  std::vector<DecompileExample> decompiles;
  std::vector<QuotedMessage> messages;
  std::vector<std::string> problems;  // blocks that could not be read, with their line
};

ReferenceDocument ReadReferenceDocument(const std::string& markdown);

}  // namespace zab::test
