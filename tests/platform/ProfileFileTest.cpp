/*
 * Exercises the INI-style settings reader and writer. Reads give the default for a missing file,
 * section or key, match names without regard to case, take an integer's leading number and are cut
 * to 259 bytes. Writes edit in place, keep every other line and its line endings, and are refused
 * on read-only files. The last two tests install a FailingFiles layer through ScopedOutputFiles,
 * either to count each file operation a write performs or to make one of them fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <iterator>

#include "fault/FailingFiles.h"
#include "platform/ProfileFile.h"
#include "support/SystemErrors.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

TEST(ProfileFile, MissingFileOrKeyGivesTheDefault) {
  test::TempDir dir;
  const std::string ini = dir.File("ZabCompiler.ini");
  EXPECT_EQ(ReadProfileString(ini, "PROGRAM", "DIRECTORY", "."), ".");
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "CALL_RETIO", 900), 900);
  // Here the file exists, but first the key and then the whole section are absent; both cases
  // still give the default.
  test::WriteFile(ini, "[PROGRAM]\nOTHER=1\n");
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "CALL_RETIO", 900), 900);
  EXPECT_EQ(ReadProfileInt(ini, "REMOTE", "OTHER", 7), 7);
}

TEST(ProfileFile, NamesMatchWithoutCaseAndIntegersReadTheirLeadingNumber) {
  test::TempDir dir;
  const std::string ini = dir.File("a.ini");
  test::WriteFile(ini,
                  "; comment\r\n[program]\r\nled_convert = 2\r\nServo_Torque=75abc\r\n"
                  "START_WAIT_TIME=abc\r\nneg=-12\r\n[Remote]\r\nDirectory=/media/card/\r\n");
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "LED_CONVERT", 1), 2);
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "SERVO_TORQUE", 80), 75);
  // "abc" has no leading number, so the result is 0 rather than the default: a key that is present
  // always takes precedence over the default.
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "START_WAIT_TIME", 30), 0);
  EXPECT_EQ(ReadProfileInt(ini, "PROGRAM", "NEG", 0), -12);
  EXPECT_EQ(ReadProfileString(ini, "REMOTE", "DIRECTORY", ""), "/media/card/");
}

TEST(ProfileFile, LongValuesAreCutTo259Bytes) {
  test::TempDir dir;
  const std::string ini = dir.File("a.ini");
  const std::string longPath(300, 'p');
  ASSERT_TRUE(WriteProfileString(ini, "PROGRAM", "READ_PATH", longPath).ok());
  // 300 bytes are written, but the read gives back only the first 259.
  EXPECT_EQ(ReadProfileString(ini, "PROGRAM", "READ_PATH", ""), std::string(259, 'p'));
}

TEST(ProfileFile, WritesCreateFileSectionAndKeyAndLeaveOtherLinesAlone) {
  test::TempDir dir;
  const std::string ini = dir.File("a.ini");
  ASSERT_TRUE(WriteProfileString(ini, "PROGRAM", "LED_CONVERT", "1").ok());
  ASSERT_TRUE(WriteProfileString(ini, "PROGRAM", "FACE_CONVERT", "0").ok());
  ASSERT_TRUE(WriteProfileString(ini, "REMOTE", "FLASH_AIR", "1").ok());
  // The lowercase section and key update the existing entry. The key line takes the new spelling,
  // the section header keeps "[PROGRAM]", and new keys are added at the end of their section.
  ASSERT_TRUE(WriteProfileString(ini, "program", "led_convert", "0").ok());
  EXPECT_EQ(test::ReadText(ini),
            "[PROGRAM]\nled_convert=0\nFACE_CONVERT=0\n[REMOTE]\nFLASH_AIR=1\n");

  test::WriteFile(ini, "; mine\r\n[REMOTE]\r\nFLASHAIR=1\r\n\r\n[PROGRAM]\r\nX = keep me \r\n");
  // FLASHAIR is a different key, so FLASH_AIR is added after the section's last key and before the
  // blank line, with the file's own CRLF endings.
  ASSERT_TRUE(WriteProfileString(ini, "REMOTE", "FLASH_AIR", "0").ok());
  // The spaces around "=" and in the value are not kept: the line is written out as "X=new".
  ASSERT_TRUE(WriteProfileString(ini, "PROGRAM", "X", "new").ok());
  EXPECT_EQ(test::ReadText(ini),
            "; mine\r\n[REMOTE]\r\nFLASHAIR=1\r\nFLASH_AIR=0\r\n\r\n[PROGRAM]\r\nX=new\r\n");
}

TEST(ProfileFile, AWriteThatCannotHappenReportsFalse) {
  EXPECT_FALSE(WriteProfileString("/nonexistent-folder/a.ini", "PROGRAM", "X", "1").ok());
  // A read-only file stays as it was, with its permission bits.
  test::TempDir dir;
  const std::string ini = dir.File("ro.ini");
  test::WriteFile(ini, "[PROGRAM]\nX=0\n");
  ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
  // The write fails with the system's EACCES, and the old contents are still there afterwards.
  EXPECT_EQ(test::ErrorCode(WriteProfileString(ini, "PROGRAM", "X", "1")), EACCES);
  EXPECT_EQ(test::ReadText(ini), "[PROGRAM]\nX=0\n");
}

// The same value remembered again (every write by word remembers its number) leaves a file that
// holds it alone: no temporary file, no flush, not one file operation; a file that may not be
// written is still refused, as its replacement would be.
TEST(ProfileFile, TheSameValueAgainWritesNothing) {
  const struct {
    const char* text;
    const char* key;
    const char* value;
  } kCases[] = {
      {"[PROGRAM]\nBINARY_DISPATCH=23\n", "BINARY_DISPATCH", "23"},
      {"; mine\r\n[REMOTE]\r\nX=1\r\n\r\n[PROGRAM]\r\nBINARY_DISPATCH=7\r\n", "BINARY_DISPATCH",
       "7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    test::TempDir dir;
    const std::string ini = dir.File("ZabCompiler.ini");
    test::WriteFile(ini, c.text);
    // This FailingFiles serves only to count, through its calls field, the file operations made
    // while it is installed.
    test::FailingFiles counting(0, false);
    {
      ScopedOutputFiles scope(counting);
      EXPECT_TRUE(WriteProfileString(ini, "PROGRAM", c.key, c.value).ok());
    }
    // Zero operations means an unchanged value is recognised before any file is opened, created or
    // flushed.
    EXPECT_EQ(counting.calls, 0);
    EXPECT_EQ(test::ReadText(ini), c.text);

    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    // The unchanged-value shortcut does not skip the permission check: a read-only file is still
    // refused with EACCES.
    EXPECT_EQ(test::ErrorCode(WriteProfileString(ini, "PROGRAM", c.key, c.value)), EACCES);
    EXPECT_EQ(test::ReadText(ini), c.text);
  }
}

}  // namespace
}  // namespace zab

namespace zab {
namespace {

// The settings file goes through the same file layer as every other writer: whichever operation
// fails, the file is the old one or the whole new one, and no temporary file is left beside it.
TEST(ProfileFile, EachFailingStepLeavesTheOldFileOrTheWholeNewOne) {
  const std::string before = "[PROGRAM]\r\nDIRECTORY=/old\r\n";
  const std::string after = "[PROGRAM]\r\nDIRECTORY=/new\r\n";
  int steps = 0;
  {
    test::TempDir dir;
    test::WriteFile(dir.File("ZabCompiler.ini"), before);
    test::FailingFiles counting(0, false);
    ScopedOutputFiles scope(counting);
    ASSERT_TRUE(
        WriteProfileString(dir.File("ZabCompiler.ini"), "PROGRAM", "DIRECTORY", "/new").ok());
    // The first pass counts the operations of a successful write, and the loop then fails each of
    // them in turn.
    steps = counting.calls;
  }
  ASSERT_GT(steps, 4);
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    test::TempDir dir;
    const std::string ini = dir.File("ZabCompiler.ini");
    test::WriteFile(ini, before);
    test::FailingFiles files(n, false);
    bool ok;
    {
      ScopedOutputFiles scope(files);
      ok = WriteProfileString(ini, "PROGRAM", "DIRECTORY", "/new").ok();
    }
    // Either outcome is acceptable, but never a mix: the file is either the whole old text or the
    // whole new text.
    EXPECT_EQ(test::ReadText(ini), ok ? after : before);
    // Exactly one entry means only the settings file remains, with no temporary file left beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace zab
