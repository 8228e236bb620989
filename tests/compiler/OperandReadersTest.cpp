/*
 * Tests the readers that parse numbers out of loaded source text and append 32-bit little-endian
 * operands to the image. The fixture's Load makes a text the whole source, with an empty image, an
 * empty address table and the cursor at offset 0, so each case starts fresh. Address operands come
 * from a lower-case adr attribute found before a bound and may be shifted out of a LED range.
 * Target operands are mapped through the address table, or are left pending with a new table
 * entry.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/OperandReaders.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;
using test::Concat;
using test::LE32;

// A context holding `text` as loaded source, cursor at its start.
struct ReaderFixture : ::testing::Test {
  test::ScriptedUserInterface ui;
  CompileContext context{"/nonexistent/ZabCompiler.ini"};
  // Called once per case. It zeroes the address count and the image length, and sets mainLength to
  // the text length so the whole text counts as the main program.
  void Load(const std::string& text) {
    context.ui = &ui;
    context.compile.addressCount = 0;
    context.EnsureImageBuffer();
    context.NewSourceBuffer();
    std::memcpy(context.source.bytes.get(), text.data(), text.size());
    context.source.length = static_cast<int32_t>(text.size());
    context.source.mainLength = context.source.length;
    context.compile.cursor = 0;
    context.compile.fileStart = 0;
    context.image.length = 0;
  }
  // Copies the bytes written so far, up to image.length.
  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
};

TEST_F(ReaderFixture, ParseNumberReadsHexAndDecimalLiterals) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Hex takes either prefix case and stops at the first non-hex digit. It keeps only the first
  // eight digits and wraps 0xFFFFFFFF to -1. Decimal skips spaces and tabs, takes a sign, and
  // reads 010 as ten. Out-of-range decimals clamp to the int32 limits. No digits gives 0.
  const Case cases[] = {
      {"0x0A80", 2688},
      {"0X0a80", 2688},
      {"0x12G4", 0x12},
      {"0x123456789", 0x12345678},
      {"0xFFFFFFFF", -1},
      {"0x", 0},
      {"0xZ", 0},
      {"  \t42", 42},
      {"+17", 17},
      {"007", 7},
      {"010", 10},
      {"-25", -25},
      {"abc", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    Load(c.text);
    EXPECT_EQ(ParseNumberClamped(context, 0), c.value) << c.text;
  }
}

TEST_F(ReaderFixture, ParseNumberStopsAtTheFillLevel) {
  Load("12345");
  // The buffer still holds "45" behind offset 3, so the parse gives 123 only if it stops at
  // source.length rather than at a non-digit.
  context.source.length = 3;  // the bytes behind the fill level are left from an earlier load
  EXPECT_EQ(ParseNumberClamped(context, 0), 123);
}

TEST_F(ReaderFixture, AddressOperandAppliesTheLedConversionOnlyInItsRange) {
  struct Case {
    const char* address;
    bool led;
    int32_t written;
  };
  // With moveLedAddresses on, 0xA80 through 0xA8C drop by 0x10, so 0xA80 becomes 0xA70 and 0xA8C
  // becomes 0xA7C. 0xA7F and 0xA8D lie outside that range and are kept. With the option off,
  // nothing changes.
  const Case cases[] = {
      {"0xA7F", true, 0xA7F}, {"0xA80", true, 0xA70},  {"0xA8C", true, 0xA7C},
      {"0xA8D", true, 0xA8D}, {"0xA80", false, 0xA80}, {"0xA8C", false, 0xA8C},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("<x adr=\"") + c.address + "\">";
    Load(text);
    context.compile.options.moveLedAddresses = c.led;
    ASSERT_TRUE(ReadAddressOperand(context, static_cast<int64_t>(text.size()) - 1)) << c.address;
    EXPECT_EQ(Image(), LE32(static_cast<uint32_t>(c.written))) << c.address;
    // `<x adr="` is 8 characters, so the cursor is left on the first digit.
    EXPECT_EQ(context.compile.cursor, 8);  // on the number
  }
}

TEST_F(ReaderFixture, AddressOperandFailsWithoutALowerCaseAttributeBeforeTheBound) {
  Load("<x ADR=\"1\"> <y adr=\"2\">");
  // The upper-case ADR is not matched, and the lower-case adr lies beyond bound 10, so the read
  // fails with the cursor and the image untouched.
  EXPECT_FALSE(ReadAddressOperand(context, 10));
  EXPECT_EQ(context.compile.cursor, 0);
  EXPECT_EQ(context.image.length, 0);
  // Without its quote the attribute loses the number's first character.
  Load("<x adr=0x0A80>");
  ASSERT_TRUE(ReadAddressOperand(context, 13));
  // The number is read from "x0A80", which has no digits, so 0 is written.
  EXPECT_EQ(Image(), LE32(0));
}

TEST_F(ReaderFixture, TargetOperandTranslatesBackwardAndLeavesForwardPending) {
  Load("<jump adr=\"5\"><jump adr=\"25\"><jump adr=\"1000\"><jump adr=\"-3\">");
  context.compile.addressTable[0] = {0, 0x10};
  context.compile.addressTable[1] = {10, 0x20};
  context.compile.addressCount = 2;
  // With entries at source offsets 0 and 10, target 5 maps to the entry at 10, which is image
  // offset 0x20.
  ASSERT_TRUE(ReadTargetOperand(context, 13));  // between two statements: the later one
  // Target 25 lies past offset 10, so 25 is written unchanged and an entry is added.
  ASSERT_TRUE(ReadTargetOperand(context, 28));  // beyond every statement: pending
  // The source is 61 bytes long, so 1000 is written unchanged and no entry is added.
  ASSERT_TRUE(ReadTargetOperand(context, 44));  // at or above source.length: as written
  ASSERT_TRUE(ReadTargetOperand(context, 60));  // negative: the first entry
  EXPECT_EQ(Image(), Concat({LE32(0x20), LE32(25), LE32(1000), LE32(0x10)}));
  ASSERT_EQ(context.compile.addressCount, 3);
  // The pending entry has sourceOffset -1 and imageOffset 4, which is where the second operand was
  // written.
  EXPECT_EQ(context.compile.addressTable[2].sourceOffset, -1);
  EXPECT_EQ(context.compile.addressTable[2].imageOffset, 4);
}

// The cursor starts at 14, past the upper-case tag. The lower-case call's target 3 is written
// unchanged even though the table has an entry, and no entry is added.
TEST_F(ReaderFixture, FixedAddressCallTargetIsNeverTranslated) {
  Load("<CALL ADR=\"x\"><call adr=\"3\">");
  context.compile.addressTable[0] = {0, 0x40};
  context.compile.addressCount = 1;
  context.compile.cursor = 14;
  ASSERT_TRUE(ReadTargetOperand(context, 27));
  EXPECT_EQ(Image(), LE32(3));
  EXPECT_EQ(context.compile.addressCount, 1);
}

// With the table full, a pending target fails. Failure 114 goes to context.compile.diagnostics,
// not to a message box, and the count does not grow past kAddressTableSize.
TEST_F(ReaderFixture, PendingTargetWithAFullTableFailsWith114) {
  Load("<jump adr=\"5\">");
  for (int i = 0; i < kAddressTableSize; ++i) context.compile.addressTable[i] = {-1, 0};
  context.compile.addressCount = kAddressTableSize;
  EXPECT_FALSE(ReadTargetOperand(context, 13));
  ASSERT_EQ(context.compile.diagnostics.size(), 1u);
  EXPECT_EQ(context.compile.diagnostics[0].Number(), 114);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(context.compile.addressCount, kAddressTableSize);
}

}  // namespace
}  // namespace zab
