// The searches read the text in blocks and compare tags several bytes at once; these cases put
// the wanted byte, a zero and the fill level on both sides of every block edge.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"

namespace zab {
namespace {

struct ScanFixture : ::testing::Test {
  CompileContext context{"/nonexistent/ZabCompiler.ini"};
  // `text` as the loaded source; the bytes behind the fill level hold `behind`, as left there by
  // a longer earlier load, so that a search that read past the end would find them.
  void Load(const std::string& text, char behind) {
    context.NewSourceBuffer();
    std::memset(context.source.bytes.get(), behind, 4096);
    std::memcpy(context.source.bytes.get(), text.data(), text.size());
    context.source.length = static_cast<int32_t>(text.size());
  }
};

// Edges of the 16- and 64-byte blocks, and one past them.
constexpr int kPlaces[] = {0, 1, 14, 15, 16, 17, 31, 32, 63, 64, 65, 79, 80, 127, 128, 129, 150};
constexpr int kLengths[] = {1, 15, 16, 17, 64, 65, 80, 81, 129, 151};

TEST_F(ScanFixture, FindByteStopsAtTheFirstZeroAndAtTheFillLevel) {
  for (int length : kLengths) {
    for (int at : kPlaces) {
      for (int zero : {-1, 0, 15, 16, 40, 64, 100}) {
        std::string text(static_cast<size_t>(length), 'a');
        if (at < length) text[static_cast<size_t>(at)] = '<';
        if (zero >= 0 && zero < length && zero != at) text[static_cast<size_t>(zero)] = '\0';
        Load(text, '<');
        const bool zeroFirst = zero >= 0 && zero < at;
        const int32_t expected = (at < length && !zeroFirst) ? at : kNotFound;
        EXPECT_EQ(FindByte(context, 0, '<'), expected)
            << "length " << length << ", '<' at " << at << ", zero at " << zero;
      }
    }
  }
}

TEST_F(ScanFixture, FindByteFromEveryStartInsideABlock) {
  std::string text(100, 'a');
  text[70] = '>';
  Load(text, '>');
  for (int from = 0; from <= 70; ++from) EXPECT_EQ(FindByte(context, from, '>'), 70) << from;
  for (int from : {71, 99, 100, 150}) EXPECT_EQ(FindByte(context, from, '>'), kNotFound) << from;
}

TEST_F(ScanFixture, FindTextMatchesOnlyWholeMarkersBeforeAZeroTheEndAndTheLastStart) {
  struct Case {
    std::string text;
    const char* marker;
    int64_t from;
    int64_t lastStart;
    int32_t expected;
  };
  const std::string pad(70, '.');
  const Case cases[] = {
      {pad + "</mem_w>", "</mem_w>", 0, -1, 70},
      {pad + "</mem_w", "</mem_w>", 0, -1, kNotFound},  // cut by the fill level
      {pad + "</mem</mem_w>", "</mem_w>", 0, -1, 75},   // a partial match first
      {pad + std::string("</me\0m_w></mem_w>", 17), "</mem_w>", 0, -1, kNotFound},
      {pad + "</MEM_W>", "</mem_w>", 0, -1, kNotFound},  // compared byte for byte
      {pad + "adr=\"5\"", "adr=", 0, 69, kNotFound},     // begins after lastStart
      {pad + "adr=\"5\"", "adr=", 0, 70, 70},
      {pad + "0x1,0x2", "x", 72, 75, 75},
      {pad + "0x1,0x2", "x", 72, 74, kNotFound},
      {std::string("0x1\0x2", 6), "x", 2, -1, kNotFound},
  };
  for (const Case& c : cases) {
    Load(c.text, c.marker[0]);
    EXPECT_EQ(FindText(context, c.from, c.marker, c.lastStart), c.expected)
        << c.text.substr(60) << " / " << c.marker;
  }
}

TEST_F(ScanFixture, PreparedMarkersAnswerAsTheByteWiseComparison) {
  struct Case {
    std::string text;
    bool matches;
  };
  const std::string tail(20, ' ');
  const Case cases[] = {
      {"<mem_w size=\"2\"" + tail, true},
      {"<MEM_W SIZE=\"2\"" + tail, true},
      {"<Mem_W sIze=" + tail, true},
      {"<mem_w size=", true},  // ends right behind the marker
      {"<mem_w size", false},  // the fill level cuts it
      {"<mem" + std::string(1, '\0') + "w size=" + tail, false},
      {"<mem\x7Fw size=" + tail, false},  // '_' only matches itself
      {std::string("<mem_w\0size=", 12) + tail, false},
      {"<meM_w Size=" + tail, true},
      {"<nem_w size=" + tail, false},
      {"<mem_w size-" + tail, false},
      {"\x1Cmem_w size=" + tail, false},  // '<' with bit 5 set is not '<'
  };
  const NoCaseMarker marker("<mem_w size=");
  for (const Case& c : cases) {
    Load(c.text, '=');
    EXPECT_EQ(StartsWithNoCase(context, 0, marker), c.matches) << c.text;
    EXPECT_EQ(StartsWithNoCase(context, 0, std::string_view("<mem_w size=")), c.matches) << c.text;
  }
}

TEST_F(ScanFixture, HexNumbersFollowedByMoreTextReadTheirOwnDigitsOnly) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"0x0A80\"><wait data=\"5\">", 0x0A80},
      {"0x12G4 and more text behind", 0x12},
      {"0x0001,0x0002</mem_w>", 1},
      {"0xffffffff00 and more", -1},
      {"0x123456789abc", 0x12345678},
      {"0x\">and more text", 0},
      {"0Xa</mem_w>......", 0xA},
      {"0x7fffffff</calc>", 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    Load(c.text, '7');
    EXPECT_EQ(ParseNumberClamped(context, 0), c.value) << c.text;
  }
  // Digits that run up to the fill level: the bytes behind it read as zero, not as digits.
  Load("0x12", '7');
  EXPECT_EQ(ParseNumberClamped(context, 0), 0x12);
}

}  // namespace
}  // namespace zab
