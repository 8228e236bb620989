/*
 * Tests that LoadSettings fills the window controls and the TransferContext from a real settings
 * file in a temporary folder, and that SaveSettings writes them back. LoadSettings matches
 * sections and keys in any letter case and reads numbers from their leading digits. When a value
 * is missing or has no usable digits, the default or 0 is used instead. The FlashAir box is
 * checked when either of its two keys is 1. SaveSettings writes fixed keys in a fixed order, cuts
 * field text to seven characters, keeps keys it does not own, and reports a failed write only once
 * per context.
 */
#include <gtest/gtest.h>

#include "app/Settings.h"
#include "app/WindowControls.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

// The context's settings path is built from dir, which is declared before it. The ui pointer is
// set in the constructor body because the context is built first, and commands report through that
// pointer.
struct SettingsFixture {
  test::TempDir dir;
  test::ScriptedUserInterface ui;
  TransferContext context{dir.File("ZabCompiler.ini")};
  PlainWindowControls window;
  SettingsFixture() { context.ui = &ui; }
};

// The servo torque field is enabled because torque conversion defaults to on. The start wait time
// field is disabled because its box defaults to off.
TEST(Settings, NoFileGivesEveryDefaultAndCreatesNothing) {
  SettingsFixture f;
  LoadSettings(f.context, f.window);
  EXPECT_TRUE(f.window.IsChecked(kCheckLedConvert));
  EXPECT_TRUE(f.window.IsChecked(kCheckFaceConvert));
  EXPECT_TRUE(f.window.IsChecked(kCheckTorqueConvert));
  EXPECT_TRUE(f.window.IsEnabled(kFieldServoTorque));
  EXPECT_EQ(f.window.FieldText(kFieldServoTorque), "80");
  EXPECT_FALSE(f.window.IsChecked(kCheckFlashAir));
  EXPECT_FALSE(f.window.IsChecked(kCheckCallWait));
  EXPECT_FALSE(f.window.IsChecked(kCheckStartWait));
  EXPECT_FALSE(f.window.IsEnabled(kFieldStartWaitTime));
  EXPECT_EQ(f.window.FieldText(kFieldStartWaitTime), "30");
  EXPECT_EQ(f.context.run.programDirectory, ".");
  EXPECT_EQ(f.context.remoteDirectory, "");
  EXPECT_EQ(f.context.compile.options.callRatio, 900);
  EXPECT_FALSE(f.context.flashAir);
  EXPECT_TRUE(f.context.compile.options.moveLedAddresses);
  EXPECT_EQ(f.context.compile.options.servoTorque, 80);
  EXPECT_EQ(f.context.compile.options.startWaitTime, 30);
  EXPECT_NE(f.context.compile.addressTable, nullptr);
  EXPECT_FALSE(f.context.compile.callTable.has_value());
  EXPECT_FALSE(test::Exists(f.context.settings.path()));
  EXPECT_TRUE(f.ui.boxes.empty());
}

// The sections and keys appear in mixed case, and each value is off in some way, so each
// expectation below shows how the loader reads it.
TEST(Settings, HandWrittenFileWithOddCasesAndValues) {
  SettingsFixture f;
  test::WriteFile(f.context.settings.path(),
                  "[program]\r\n"
                  "Led_Convert=2\r\n"  // only 1 is on
                  "face_convert=0\r\n"
                  "TORQUE_CONVERT=0\r\n"
                  "servo_torque=75abc\r\n"
                  "CALL_WAIT=1\r\n"
                  "START_WAIT_CHECK=1\r\n"
                  "START_WAIT_TIME=abc\r\n"
                  "Directory=/home/u/zabo\r\n"
                  "CALL_RATIO=50\r\n"  // the right spelling is not the key
                  "[Remote]\r\n"
                  "directory=/media/card/\r\n"
                  "FLASH_AIR=0\r\n"
                  "FlashAir=1\r\n");
  LoadSettings(f.context, f.window);
  // Led_Convert=2 leaves the box unchecked, because only the exact value 1 turns a box on.
  EXPECT_FALSE(f.window.IsChecked(kCheckLedConvert));
  EXPECT_FALSE(f.window.IsChecked(kCheckFaceConvert));
  EXPECT_FALSE(f.window.IsChecked(kCheckTorqueConvert));
  // The servo torque field follows the torque conversion box, so TORQUE_CONVERT=0 disables it.
  EXPECT_FALSE(f.window.IsEnabled(kFieldServoTorque));
  EXPECT_EQ(f.window.FieldText(kFieldServoTorque), "75");
  EXPECT_TRUE(f.window.IsChecked(kCheckCallWait));
  EXPECT_TRUE(f.window.IsChecked(kCheckStartWait));
  EXPECT_TRUE(f.window.IsEnabled(kFieldStartWaitTime));
  EXPECT_EQ(f.window.FieldText(kFieldStartWaitTime), "0");
  EXPECT_EQ(f.context.run.programDirectory, "/home/u/zabo");
  // CALL_RATIO is not the key that is read, so the default of 900 stays.
  EXPECT_EQ(f.context.compile.options.callRatio, 900);
  EXPECT_EQ(f.context.remoteDirectory, "/media/card/");
  EXPECT_TRUE(f.window.IsChecked(kCheckFlashAir));  // FLASHAIR alone checks it
  EXPECT_TRUE(f.context.flashAir);
}

// The key is read under the spelling CALL_RETIO. A result of 0 or less, or text with no digits,
// falls back to 900; 1 is the smallest value kept.
TEST(Settings, CallRetioOfZeroOrLessFallsBackTo900) {
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {{"450", 450}, {"0", 900}, {"-5", 900}, {"x", 900}, {"1", 1}};
  for (const auto& c : cases) {
    SettingsFixture f;
    // A new fixture each time gives every case its own empty folder and its own fresh context.
    test::WriteFile(f.context.settings.path(),
                    std::string("[PROGRAM]\nCALL_RETIO=") + c.value + "\n");
    LoadSettings(f.context, f.window);
    EXPECT_EQ(f.context.compile.options.callRatio, c.expected) << c.value;
  }
}

TEST(Settings, FlashAirBoxStaysCheckedWhenOnlyTheOldKeyIsOff) {
  SettingsFixture f;
  test::WriteFile(f.context.settings.path(), "[REMOTE]\nFLASH_AIR=1\nFLASHAIR=0\n");
  LoadSettings(f.context, f.window);
  EXPECT_TRUE(f.window.IsChecked(kCheckFlashAir));
  EXPECT_FALSE(f.context.flashAir);  // the context follows FLASHAIR; the box is what counts
}

// Only FLASH_AIR is written under REMOTE, never FLASHAIR, and the lines end in a bare "\n". The
// cut counts characters, not bytes: "12345678" becomes "1234567", and eight kana keep seven, which
// is 14 bytes in cp932.
TEST(Settings, SaveWritesTheEightOptionsInOrderAndCutsFieldsToSevenCharacters) {
  SettingsFixture f;
  f.window.SetChecked(kCheckLedConvert, true);
  f.window.SetChecked(kCheckFlashAir, true);
  f.window.SetChecked(kCheckStartWait, true);
  f.window.SetFieldText(kFieldServoTorque, "12345678");
  f.window.SetFieldText(kFieldStartWaitTime,
                        "あいうえおかきく");  // 8 characters, 16 bytes in cp932
  SaveSettings(f.context, f.window);
  // "あいうえおかき" in code page 932.
  const std::string sevenKana = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB";
  EXPECT_EQ(test::ReadText(f.context.settings.path()),
            "[PROGRAM]\nLED_CONVERT=1\nFACE_CONVERT=0\nTORQUE_CONVERT=0\nCALL_WAIT=0\n"
            "SERVO_TORQUE=1234567\nSTART_WAIT_CHECK=1\nSTART_WAIT_TIME=" +
                sevenKana + "\n[REMOTE]\nFLASH_AIR=1\n");
}

// WRITE_PATH and FLASHAIR are not among the keys the window saves, so they survive a save. The
// unchecked box is written only to FLASH_AIR.
TEST(Settings, SaveKeepsOtherKeysAndTheHandSetFlashAir) {
  SettingsFixture f;
  test::WriteFile(f.context.settings.path(),
                  "[PROGRAM]\nWRITE_PATH=/x/STARTUP.BIN\nSERVO_TORQUE=80\n[REMOTE]\nFLASHAIR=1\n");
  LoadSettings(f.context, f.window);
  f.window.SetChecked(kCheckFlashAir, false);
  f.window.SetFieldText(kFieldServoTorque, "ab");
  // The field text "ab" is saved as typed, with no check that it is a number.
  SaveSettings(f.context, f.window);
  EXPECT_EQ(ReadProfileString(f.context.settings.path(), "PROGRAM", "WRITE_PATH", ""),
            "/x/STARTUP.BIN");
  EXPECT_EQ(ReadProfileString(f.context.settings.path(), "REMOTE", "FLASHAIR", ""), "1");
  EXPECT_EQ(ReadProfileString(f.context.settings.path(), "REMOTE", "FLASH_AIR", ""), "0");
  EXPECT_EQ(ReadProfileString(f.context.settings.path(), "PROGRAM", "SERVO_TORQUE", ""), "ab");
  // Letters read back as 0 at the next start.
  PlainWindowControls next;
  LoadSettings(f.context, next);
  EXPECT_EQ(next.FieldText(kFieldServoTorque), "0");
}

// A context made by hand shows the reporting is tied to the context, not to the fixture.
TEST(Settings, AFailingWriteIsReportedOncePerRun) {
  test::TempDir dir;
  test::ScriptedUserInterface ui;
  // A settings path inside a folder that does not exist cannot be written.
  TransferContext context(dir.File("missing/ZabCompiler.ini"));
  context.ui = &ui;
  PlainWindowControls window;
  SaveSettings(context, window);
  // The first failure shows warning 140, and its text names the path that could not be written.
  ASSERT_EQ(ui.Numbers(), std::vector<int>{140});
  EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
  EXPECT_NE(ui.boxes[0].text.find(context.settings.path()), std::string::npos);
  // A later write still fails and returns false, but no second box appears.
  EXPECT_FALSE(context.settings.Write(SettingKey::BinaryDispatch, "5", context.ui));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace zab
