#include <gtest/gtest.h>

#include "output/RecognitionWords.h"
#include "platform/CodePage.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

const char kHeading[] = "flags,word,reading,kind,number,group,note\n";

std::vector<std::pair<std::string, int>> Parsed(const std::string& body) {
  std::vector<std::pair<std::string, int>> out;
  for (const RecognitionWord& w : ParseRecognitionWords(kHeading + body)) {
    out.emplace_back(w.word, w.number);
  }
  return out;
}

using Words = std::vector<std::pair<std::string, int>>;

TEST(RecognitionWords, LinesKeptAndDroppedOneByOne) {
  const struct {
    const char* line;
    Words expected;
  } cases[] = {
      {"32,a,r,k,5,g,n\n", {{"a", 5}}},
      {"33,a,r,k,5,g,n\n", {{"a", 5}}},
      {"1,a,r,k,5,g,n\n", {}},  // flag without 0x20
      {"16,a,r,k,5,g,n\n", {}},
      {"48abc,a,r,k,5,g,n\n", {{"a", 5}}},                         // leading digits: 48 has 0x20
      {"x,a,r,k,5,g,n\n", {}},                                     // reads as 0
      {",hello,r,k,23,g,n\n", {{"hello", 23}}},                    // empty flag field passes
      {"32, spaced \"w\" ,r,k,7,g,n\n", {{" spaced \"w\" ", 7}}},  // no trimming, no unquoting
      {"32,a,r,k,5,g,,8\n", {}},                // empty seventh field before an eighth
      {"32,a,r,k,5,g,\n", {{"a", 5}}},          // ends right after the sixth comma
      {"32,a,r,k,5,g,\r\n", {{"a", 5}}},        // the same with CR LF
      {"32,a,r,k,5,g\n", {}},                   // too few commas: reading stops
      {"32,a,r,k,70000,g,n\n", {{"a", 4464}}},  // low 16 bits of the number
      {"32,a,r,k,40000,g,n\n", {{"a", -25536}}},
      {"32,a,r,k,-3,g,n\n", {{"a", -3}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.line), c.expected) << c.line;
}

TEST(RecognitionWords, AMalformedLineEndsTheReadingButKeepsWhatCameBefore) {
  EXPECT_EQ(Parsed("32,one,r,k,1,g,n\n"
                   "nocomma\n"
                   "32,two,r,k,2,g,n\n"),
            (Words{{"one", 1}}));
  EXPECT_EQ(Parsed("32,one,r,k,1,g,n\n"
                   "32,cut,r,k\n"  // passes the flag test, then runs out of fields
                   "32,two,r,k,2,g,n\n"),
            (Words{{"one", 1}}));
  // A dropped line does not end the reading, even when it is malformed after its flag.
  EXPECT_EQ(Parsed("1,x\n32,two,r,k,2,g,n\n"), (Words{{"two", 2}}));
  EXPECT_EQ(Parsed(""), Words{});
}

TEST(RecognitionWords, LongLinesContinueAsAFurtherLine) {
  // 255 characters fit on a line; the rest of a longer line is read as the next line.
  const std::string word255(255 - std::string("32,,r,k,1,g,").size(), 'w');
  const std::string fits = "32," + word255 + ",r,k,1,g,";
  ASSERT_EQ(fits.size(), 255u);
  EXPECT_EQ(Parsed(fits + "\n32,next,r,k,2,g,n\n"), (Words{{word255, 1}, {"next", 2}}));
  // One character more: "w" alone becomes a line without a comma, which ends the reading.
  EXPECT_EQ(Parsed(fits + "w\n32,next,r,k,2,g,n\n"), (Words{{word255, 1}}));
  // The rest can itself be a line of the list.
  const std::string filler(255, 'x');
  EXPECT_EQ(Parsed(",y,r,k,9,g," + filler.substr(11) + "32,tail,r,k,4,g,n\n"),
            (Words{{"y", 9}, {"tail", 4}}));
}

TEST(RecognitionWords, AtMost324EntriesAreKept) {
  std::string body;
  for (int i = 1; i <= 330; ++i)
    body += "32,w" + std::to_string(i) + ",r,k," + std::to_string(i) + ",g,n\n";
  const auto words = ParseRecognitionWords(kHeading + body);
  ASSERT_EQ(words.size(), 324u);
  EXPECT_EQ(words.back().word, "w324");
}

TEST(RecognitionWords, LoadReadsTheFileBesideTheSettingsOnceAndKeepsRawBytes) {
  test::TempDir dir;
  OutputContext context(dir.File("ZabCompiler.ini"));
  EXPECT_FALSE(LoadRecognitionWords(context));
  EXPECT_FALSE(context.recognitionWords.has_value());

  // "体操" in code page 932.
  const std::string word = "\x91\xCC\x91\x80";
  test::WriteFile(dir.File("Ninshiki.csv"), std::string(kHeading) + "32," + word + ",r,k,23,g,n\n");
  ASSERT_TRUE(LoadRecognitionWords(context));
  ASSERT_TRUE(context.recognitionWords.has_value());
  ASSERT_EQ(context.recognitionWords->size(), 1u);
  EXPECT_EQ((*context.recognitionWords)[0].word, word);
  EXPECT_EQ(Cp932ToUtf8((*context.recognitionWords)[0].word), "体操");
}

TEST(RecognitionWords, TheSampleListReads) {
  test::TempDir dir;
  test::WriteBytes(dir.File("Ninshiki.csv"), test::ReadBytes(ZAB_EXAMPLES_DIR "/Ninshiki.csv"));
  OutputContext context(dir.File("ZabCompiler.ini"));
  ASSERT_TRUE(LoadRecognitionWords(context));
  ASSERT_EQ(context.recognitionWords->size(), 10u);  // the line flagged 16 is not offered
  EXPECT_EQ(Cp932ToUtf8((*context.recognitionWords)[0].word), "おはよう");
  EXPECT_EQ((*context.recognitionWords)[7].number, 23);
  EXPECT_EQ((*context.recognitionWords)[9].number, 300);
}

// A list saved in another encoding gives garbled words or none; it is told by what it plainly is.
TEST(RecognitionWords, AListThatIsNotCodePage932TextIsToldByItsEncoding) {
  const std::string utf8 = "\xE3\x81\x8A\xE3\x81\xAF\xE3\x82\x88\xE3\x81\x86";  // "おはよう"
  const std::string cp932 = "\x82\xA8\x82\xCD\x82\xE6\x82\xA4";                 // "おはよう"
  const std::string line = ",r,k,5,g,n\r\n";
  const struct {
    const char* what;
    std::string contents;
    std::string text;
  } cases[] = {
      {"code page 932", std::string(kHeading) + "32," + cp932 + line, ""},
      {"code page 932, half-width kana", std::string(kHeading) + "32,\xB1\xB2" + line, ""},
      {"ASCII only", std::string(kHeading) + "32,walk" + line, ""},
      {"empty", "", ""},
      {"UTF-8", std::string(kHeading) + "32," + utf8 + line, "UTF-8"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + std::string(kHeading) + "32," + utf8 + line,
       "UTF-8 (BOM)"},
      {"UTF-8 with BOM, ASCII words", "\xEF\xBB\xBF" + std::string(kHeading), "UTF-8 (BOM)"},
      {"UTF-16 little-endian",
       std::string("\xFF\xFE"
                   "f\0l\0,\0w\0",
                   10),
       "UTF-16"},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF"
                   "\0f\0l\0,\0w",
                   10),
       "UTF-16"},
      {"UTF-16 without BOM", std::string("f\0l\0,\0w\0\r\0\n\0", 12), "UTF-16"},
  };
  for (const auto& c : cases) EXPECT_EQ(ForeignWordListText(c.contents), c.text) << c.what;
}

}  // namespace
}  // namespace zab
