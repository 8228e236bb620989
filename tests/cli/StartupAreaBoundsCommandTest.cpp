// zabc info and extract show each word's area exactly as the writer bounds it: up to the next
// program or the dispatch code, and shared areas marked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// Word 5's program (twenty operators and a return) runs up to word 6's; words 7 and 8 call the
// same program; word 1 calls its own dispatch pattern.
StartupImageBuilder Image() {
  StartupImageBuilder b(0x30A00);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, 0x30800);
  b.Pattern(0x28300, 6, 0x28400).Call(0x28400, 0x30815);
  b.Put(0x30800, Concat({Bytes(20, 0xD0), {0x83}}));
  b.Put(0x30815, Concat({{0xE0}, LE32(0x30815 + 20), Bytes(30, 0xD0), {0x83}}));
  b.Pattern(0x28500, 7, 0x28600).Call(0x28600, 0x30900);
  b.Pattern(0x28700, 8, 0x28800).Call(0x28800, 0x30900);
  b.Put(0x30900, Concat({Bytes(40, 0xD0), {0x83}}));
  b.Pattern(0x28900, 1, 0x28A00).Call(0x28A00, 0x288F8);
  return b;
}

struct BoundsTools {
  TempDir dir;
  std::string startup = dir.File("STARTUP.BIN");
  std::string out, err;
  BoundsTools() { Image().WriteTo(startup); }
  int Zabc(const std::string& arguments) {
    out.clear();
    err.clear();
    return RunCommand(std::string(ZABC_PATH) + " " + arguments, &out, &err);
  }
};

TEST(AreaBoundsCommands, InfoShowsTheRoomsAWriteWouldOffer) {
  BoundsTools t;
  // A list of no words: every word shows as unknown.
  WriteFile(t.dir.File("none.csv"), "heading\n");
  ASSERT_EQ(
      t.Zabc("info " + ShellQuote(t.startup) + " --words " + ShellQuote(t.dir.File("none.csv"))), 0)
      << t.err;
  EXPECT_EQ(t.out, t.startup +
                       ": 199168 bytes, 5 recognition words with a program\n"
                       "   1  -  offset 0x288F8  size 0  (measured)  no room in place\n"
                       "   5  -  offset 0x30800  size 12  (measured)\n"
                       "   6  -  offset 0x30815  size 27  (measured)\n"
                       "   7  -  offset 0x30900  size 32  (measured)  shared with 8\n"
                       "   8  -  offset 0x30900  size 32  (measured)  shared with 7\n");
  ASSERT_EQ(t.Zabc("info --json " + ShellQuote(t.startup) + " --words " +
                   ShellQuote(t.dir.File("none.csv"))),
            0)
      << t.err;
  const nlohmann::json doc = nlohmann::json::parse(t.out);
  EXPECT_EQ(doc["words"][0],
            nlohmann::json::parse(
                R"({"number": 1, "word": null, "offset": 166136, "size": 0, "inPlace": false})"));
  EXPECT_EQ(doc["words"][1],
            nlohmann::json::parse(R"({"number": 5, "word": null, "offset": 198656, "size": 12})"));
  EXPECT_EQ(doc["words"][3]["sharedWith"], nlohmann::json::parse("[8]"));
}

TEST(AreaBoundsCommands, ExtractTakesTheBoundedProgram) {
  BoundsTools t;
  const std::string prog = t.dir.File("P.BIN");
  ASSERT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 5 -o " + ShellQuote(prog)), 0)
      << t.err;
  EXPECT_EQ(ReadBytes(prog), Concat({Bytes(20, 0xD0), {0x83}}));
  for (const char* word : {"7", "8"}) {
    ASSERT_EQ(
        t.Zabc("extract " + ShellQuote(t.startup) + " --word " + word + " -o " + ShellQuote(prog)),
        0)
        << t.err;
    EXPECT_EQ(ReadBytes(prog), Concat({Bytes(40, 0xD0), {0x83}})) << word;
  }
  // Word 1's area starts in the dispatch code: no program of its own.
  EXPECT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 1 -o " + ShellQuote(prog)), 1);
  EXPECT_NE(t.err.find("[196]"), std::string::npos) << t.err;
}

}  // namespace
}  // namespace zab
