// The window's commands over the ports: real files in a temporary folder, the controls as a plain
// store, every question answered from a script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowCommands.h"
#include "app/WindowControls.h"
#include "app/WindowOptions.h"
#include "platform/ProfileFile.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/TransferContext.h"

namespace zab::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Convert, Write, Direct run: on or off.
struct Buttons3 {
  bool convert, write, directRun;
  // Defaulted equality lets EXPECT_EQ compare a whole button state at once, and the operator<<
  // below makes a failed comparison print each flag by name.
  bool operator==(const Buttons3&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Buttons3& b) {
  return os << "{convert " << b.convert << ", write " << b.write << ", run " << b.directRun << "}";
}
// The four button states the commands move between: nothing loaded, a source loaded, a binary
// loaded, and a source compiled into an image.
constexpr Buttons3 kEmpty{false, false, false};
constexpr Buttons3 kSourceLoaded{true, false, false};
constexpr Buttons3 kBinaryLoaded{false, true, true};
constexpr Buttons3 kCompiled{true, true, true};

// A program that compiles to its closing return alone.
const char kGoodSource[] = "<medit></medit>\n";
// A jump forward to no statement: the compile fails (113, then 110).
const char kBadSource[] = "<jump adr=\"20\"><return>  x";

// Each test gets its own temporary folder holding its settings file, so every profile key reads
// back as absent until a command writes it. Dialogs and questions go to the scripted interface,
// and the buttons and fields go to a plain store.
class WindowCommandsTest : public ::testing::Test {
 protected:
  // The script is attached to the context before StartWindow runs, so every command, StartWindow
  // included, talks to the script rather than to a real window.
  WindowCommandsTest() {
    context.ui = &ui;
    StartWindow(context, controls);
  }

  // Reads the three buttons in the member order of Buttons3, so the result can be compared with
  // the constants above.
  Buttons3 State() const {
    return {controls.IsEnabled(kButtonConvert), controls.IsEnabled(kButtonWrite),
            controls.IsEnabled(kButtonDirectRun)};
  }
  // Reads a key from the fixture's own settings file. "<absent>" comes back when the key was never
  // written, which is how the tests show that a command stored nothing.
  std::string Setting(const std::string& section, const std::string& key) const {
    return ReadProfileString(settings, section, key, "<absent>");
  }
  // Copies context.image.length bytes out of the context's image buffer, so a test can compare
  // them with the expected bytes.
  Bytes Image() const {
    return Bytes(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
  // Load with the dialog answering `path` (and the questions `answers`).
  void Load(const std::string& path, std::vector<Answer> answers = {}) {
    // Each file dialog takes the next entry from ui.files, and each question takes the next entry
    // from ui.answers. The check after the command fails when a scripted answer was never taken,
    // meaning the command asked fewer questions than the test expected.
    ui.files.push_back(path);
    for (Answer a : answers) ui.answers.push_back(a);
    LoadCommand(context, controls);
    EXPECT_TRUE(ui.answers.empty()) << "questions left unasked";
  }
  // Writes the source as MAIN.ZM4, loads it and compiles it. The ASSERT stops the test if the
  // compile fails, and afterwards the buttons are kCompiled and the image is unsaved.
  void LoadAndCompile(const std::string& source) {
    WriteFile(dir.File("MAIN.ZM4"), source);
    Load(dir.File("MAIN.ZM4"));
    ASSERT_TRUE(ConvertCommand(context, controls));
  }

  // Members initialise in declaration order: settings is built from dir, and context from
  // settings, so this order must stay.
  TempDir dir;
  std::string settings = dir.File("ZabCompiler.ini");
  ScriptedUserInterface ui;
  PlainWindowControls controls;
  TransferContext context{settings};
};

// Only the last extension counts, in any letter case: .TXT gives Text and .BIN gives Binary.
// Anything else gives Source, including no extension, a dotted folder name and TXTX. "/p/.bin"
// gives Binary, so a name that is only an extension still counts.
TEST(LoadKind, ExtensionOfTheFileNameDecidesIgnoringCase) {
  const struct {
    const char* path;
    LoadKind kind;
  } cases[] = {
      {"/p/prog.TXT", LoadKind::Text},       {"/p/prog.txt", LoadKind::Text},
      {"/p/prog.Txt", LoadKind::Text},       {"/p/prog.zm4.txt", LoadKind::Text},
      {"/p/prog.BIN", LoadKind::Binary},     {"/p/prog.bin", LoadKind::Binary},
      {"/p/prog.ZM4", LoadKind::Source},     {"/p/prog", LoadKind::Source},
      {"/p/prog.TXT.ZM4", LoadKind::Source}, {"/p/old.txt/prog", LoadKind::Source},
      {"/p/prog.TXTX", LoadKind::Source},    {"/p/.bin", LoadKind::Binary},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadKindOf(c.path), c.kind) << c.path;
}

// READ_PATH is what the open dialog starts from. The nullopt answer cancels the dialog, so only
// the recorded request is inspected; its filters list ZM4 first, matching the default extension.
TEST_F(WindowCommandsTest, LoadAsksForTheThreeKindsFromTheLastReadPath) {
  ASSERT_TRUE(WriteProfileString(settings, "PROGRAM", "READ_PATH", "/somewhere/LAST.ZM4").ok());
  ui.files.push_back(std::nullopt);
  LoadCommand(context, controls);
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const FileDialogRequest& r = ui.fileRequests[0];
  EXPECT_EQ(r.initialName, "/somewhere/LAST.ZM4");
  EXPECT_EQ(r.defaultExtension, "ZM4");
  EXPECT_EQ(r.filters, (Pairs{{"ザボプログラム", "*.ZM4"},
                              {"バイナリーファイル", "*.BIN"},
                              {"テキストファイル", "*.TXT"}}));
  EXPECT_TRUE(r.mustExist);
}

TEST_F(WindowCommandsTest, SourceLoadEnablesOnlyConvertAndRemembersThePath) {
  const std::string path = dir.File("MAIN.ZM4");
  WriteFile(path, kGoodSource);
  Load(path);
  EXPECT_EQ(State(), kSourceLoaded);
  // sizeof counts the terminating NUL, so subtracting 1 gives the 16 bytes of "<medit></medit>\n"
  // that were written to the file.
  EXPECT_EQ(context.source.mainLength, static_cast<int32_t>(sizeof kGoodSource - 1));
  EXPECT_EQ(Setting("PROGRAM", "READ_PATH"), path);
  EXPECT_TRUE(ui.boxes.empty());
}

// A nullopt from the dialog is a cancel, and a cancel changes nothing: the compiled image, its
// buttons and the source length all survive.
TEST_F(WindowCommandsTest, CancelledLoadLeavesProgramAndButtonsAsTheyWere) {
  LoadAndCompile(kGoodSource);
  const int32_t length = context.source.length;
  ui.files.push_back(std::nullopt);
  LoadCommand(context, controls);
  EXPECT_EQ(State(), kCompiled);
  EXPECT_EQ(context.source.length, length);
}

// A missing file still drops what was loaded before. The boxes are the earlier compile's 109
// followed by 103, the buttons all go off, the source length falls to 0, and READ_PATH keeps the
// first path.
TEST_F(WindowCommandsTest, FailedLoadDropsTheOldProgramAndDisablesAll) {
  LoadAndCompile(kGoodSource);
  const std::string firstPath = dir.File("MAIN.ZM4");
  Load(dir.File("MISSING.ZM4"));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 103}));
  EXPECT_EQ(State(), kEmpty);
  EXPECT_EQ(context.source.length, 0);
  EXPECT_EQ(Setting("PROGRAM", "READ_PATH"), firstPath);  // only a successful load is remembered
}

// Loading a .txt source asks one Yes/No question (119). On Yes it writes a sibling walk.ZM4 with
// the named jump target replaced by a ten-digit address, shows 127, and loads that ZM4. The path
// of the text is not stored as READ_PATH.
TEST_F(WindowCommandsTest, TextSourceIsResolvedThenItsZm4Loaded) {
  // Small letters in the extension still make a text source.
  const std::string text = dir.File("walk.txt");
  WriteFile(text, "<medit><block name=\"top\"></medit>\n<jump adr=\"top\">\n");
  Load(text, {Answer::Yes});
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{119, 127}));
  EXPECT_EQ(ui.boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Information);
  const std::string zm4 = ReadText(dir.File("walk.ZM4"));
  EXPECT_EQ(zm4, "<medit><block name=\"top\"></medit>\n<jump adr=\"0000000000\">\n");
  EXPECT_EQ(State(), kSourceLoaded);
  EXPECT_EQ(context.source.mainLength, static_cast<int32_t>(zm4.size()));
  EXPECT_EQ(Setting("PROGRAM", "READ_PATH"), "<absent>");
  // What Convert compiles is the ZM4 made from the text.
  ASSERT_TRUE(ConvertCommand(context, controls));
  // The expected image is the jump, written as 0x81 followed by the address 0 in four
  // little-endian bytes, and then the closing 0x83 that kGoodSource also compiles to on its own.
  EXPECT_EQ(Image(), Concat({{0x81}, LE32(0), {0x83}}));
}

// Answering No drops the earlier compiled program as well: all buttons go off, and no ZM4 is
// written beside the text.
TEST_F(WindowCommandsTest, DecliningTheTextQuestionLeavesEverythingOff) {
  LoadAndCompile(kGoodSource);
  WriteFile(dir.File("walk.TXT"), "<medit><block name=\"top\"></medit>\n<jump adr=\"top\">\n");
  Load(dir.File("walk.TXT"), {Answer::No});
  EXPECT_EQ(State(), kEmpty);
  EXPECT_FALSE(Exists(dir.File("walk.ZM4")));
}

// A .BIN file becomes the image byte for byte. Convert stays off because there is no source, the
// path is not stored as READ_PATH, and no box is shown.
TEST_F(WindowCommandsTest, BinaryLoadEnablesWriteAndDirectRunOnly) {
  const Bytes program{0x83, 0x01, 0x02};
  WriteBytes(dir.File("PROG.BIN"), program);
  Load(dir.File("PROG.BIN"));
  EXPECT_EQ(State(), kBinaryLoaded);
  EXPECT_EQ(Image(), program);
  EXPECT_EQ(Setting("PROGRAM", "READ_PATH"), "<absent>");
  EXPECT_TRUE(ui.boxes.empty());
}

// The three parts below share one fixture and run in order. The question 102 comes only while a
// compiled image is still unsaved, so each part first compiles kGoodSource again.
TEST_F(WindowCommandsTest, BinaryOverAnUnwrittenProgramAsksFirst) {
  const Bytes program{0x83, 0x01};
  WriteBytes(dir.File("PROG.bin"), program);

  // Cancel: the compiled program and the buttons stay.
  LoadAndCompile(kGoodSource);
  // Cancel keeps the image {0x83} and its unsaved mark. The second box is the YesNoCancel
  // question, shown after the compile's 109.
  Load(dir.File("PROG.bin"), {Answer::Cancel});
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 102}));
  EXPECT_EQ(ui.boxes[1].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(State(), kCompiled);
  EXPECT_EQ(Image(), Bytes{0x83});
  EXPECT_TRUE(context.image.unsaved);

  // Yes: the compiled program is written first, then the file loaded.
  ui.files.push_back(dir.File("PROG.bin"));
  ui.files.push_back(dir.File("SAVED.BIN"));
  ui.answers.push_back(Answer::Yes);
  LoadCommand(context, controls);
  EXPECT_EQ(ReadBytes(dir.File("SAVED.BIN")), Bytes{0x83});
  EXPECT_EQ(Image(), program);
  EXPECT_EQ(State(), kBinaryLoaded);

  // No: the file replaces it, and nothing is offered at close any more.
  LoadAndCompile(kGoodSource);
  // After No, the loaded binary does not count as unsaved. The close right after asks nothing, so
  // the last box number is still the 102 from this load.
  Load(dir.File("PROG.bin"), {Answer::No});
  EXPECT_EQ(Image(), program);
  EXPECT_FALSE(context.image.unsaved);
  EXPECT_TRUE(CloseCommand(context, controls));
  EXPECT_EQ(ui.Numbers().back(), 102);  // the one asked at the load, none at close
}

// A successful compile of kGoodSource gives the single byte 0x83 and leaves exactly one box, 109.
TEST_F(WindowCommandsTest, ConvertSuccessEnablesWritingAndMarksTheImageUnsaved) {
  LoadAndCompile(kGoodSource);
  EXPECT_EQ(ui.Numbers(), std::vector<int>{109});
  EXPECT_EQ(State(), kCompiled);
  EXPECT_TRUE(context.image.unsaved);
  EXPECT_EQ(Image(), Bytes{0x83});
}

// A bad source is loaded over a good compile. The failed Convert returns false after 113 and 110,
// does not turn the write buttons back on, and leaves the image not unsaved, so Close has nothing
// to ask.
TEST_F(WindowCommandsTest, FailedConvertNeverOffersTheHalfBuiltImage) {
  LoadAndCompile(kGoodSource);
  WriteFile(dir.File("MAIN.ZM4"), kBadSource);
  Load(dir.File("MAIN.ZM4"));
  EXPECT_FALSE(ConvertCommand(context, controls));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 113, 110}));
  EXPECT_EQ(State(), kSourceLoaded);
  EXPECT_FALSE(context.image.unsaved);
  EXPECT_TRUE(CloseCommand(context, controls));  // no question 102 about it
  EXPECT_EQ(ui.Numbers().size(), 3u);
}

// WRITE_PATH is where the save dialog starts. After the write, WRITE_PATH holds the new target,
// 105 is shown as an OK box with a warning icon, the unsaved mark is cleared and the buttons stay
// kCompiled.
TEST_F(WindowCommandsTest, WriteStoresTheImageAndClearsUnsaved) {
  LoadAndCompile(kGoodSource);
  ASSERT_TRUE(WriteProfileString(settings, "PROGRAM", "WRITE_PATH", "/earlier/OUT.BIN").ok());
  const std::string out = dir.File("NEW.BIN");
  ui.files.push_back(out);
  ASSERT_TRUE(WriteCommand(context));
  const FileDialogRequest& r = ui.fileRequests.back();
  EXPECT_EQ(r.initialName, "/earlier/OUT.BIN");
  EXPECT_EQ(r.defaultExtension, "BIN");
  EXPECT_EQ(r.filters, (Pairs{{"バイナリーファイル", "*.BIN"}}));
  EXPECT_FALSE(r.mustExist);
  EXPECT_EQ(ReadBytes(out), Bytes{0x83});
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{109, 105}));
  EXPECT_EQ(ui.boxes[1].buttons, Buttons::Ok);
  EXPECT_EQ(ui.boxes[1].icon, Icon::Warning);
  EXPECT_EQ(Setting("PROGRAM", "WRITE_PATH"), out);
  EXPECT_FALSE(context.image.unsaved);
  EXPECT_EQ(State(), kCompiled);
}

// Choosing an existing file asks 180 with that file's name. No reopens the dialog, which takes the
// next queued file, so the files and the answer are queued in the order the command takes them.
TEST_F(WindowCommandsTest, WriteIsASaveDialogThatAsksBeforeReplacingAFile) {
  LoadAndCompile(kGoodSource);
  WriteFile(dir.File("OLD.BIN"), "old");
  // No: the dialog stays for another name; the old file is untouched.
  ui.files.push_back(dir.File("OLD.BIN"));
  ui.answers.push_back(Answer::No);
  ui.files.push_back(dir.File("OTHER.BIN"));
  ASSERT_TRUE(WriteCommand(context));
  EXPECT_EQ(ui.fileRequests.back().kind, FileDialogKind::Save);
  ASSERT_EQ(ui.Numbers(), (std::vector<int>{109, 180, 105}));
  EXPECT_EQ(ui.boxes[1].text, "OLD.BINは既に存在します。\n置き換えますか？");
  EXPECT_EQ(ui.boxes[1].buttons, Buttons::YesNo);
  EXPECT_EQ(ui.boxes[1].icon, Icon::Warning);
  EXPECT_EQ(ReadText(dir.File("OLD.BIN")), "old");
  EXPECT_EQ(ReadBytes(dir.File("OTHER.BIN")), Bytes{0x83});
  EXPECT_EQ(Setting("PROGRAM", "WRITE_PATH"), dir.File("OTHER.BIN"));

  // Yes replaces it; a new name asks nothing.
  ui.boxes.clear();
  ui.files.push_back(dir.File("OLD.BIN"));
  ui.answers.push_back(Answer::Yes);
  ASSERT_TRUE(WriteCommand(context));
  EXPECT_EQ(ReadBytes(dir.File("OLD.BIN")), Bytes{0x83});
  ui.files.push_back(dir.File("NEW.BIN"));
  ASSERT_TRUE(WriteCommand(context));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{180, 105, 105}));
}

TEST_F(WindowCommandsTest, StartupImageIsNotAskedAboutAsAReplacement) {
  // The robot's start-up image is patched, and its own questions follow; the picker is
  // cancelled here, so nothing is written and 180 never shows.
  LoadAndCompile(kGoodSource);
  for (const char* name : {"STARTUP.BIN", "startup.bin"}) {
    // Each pass writes a 64-byte file, queues its name and sets a picker that refuses. A
    // pickerCalls count of 2 shows the picker ran once for the upper-case name and once for the
    // lower-case name.
    WriteFile(dir.File(name), std::string(64, '\0'));
    ui.files.push_back(dir.File(name));
    ui.picker = [](RecognitionWordRequest&) { return false; };
    EXPECT_FALSE(WriteCommand(context)) << name;
  }
  EXPECT_EQ(ui.pickerCalls, 2);
  for (int number : ui.Numbers()) EXPECT_NE(number, 180);
}

// LoadFile takes the path directly, so no dialog request is recorded. Otherwise it acts like the
// dialog load: it stores READ_PATH and records the loaded file's name in the controls.
TEST_F(WindowCommandsTest, LoadFileTakesTheRoadOfTheDialogAndNamesTheLoadedFile) {
  WriteFile(dir.File("wave.ZM4"), kGoodSource);
  LoadFile(context, controls, dir.File("wave.ZM4"));
  EXPECT_TRUE(ui.fileRequests.empty());
  EXPECT_EQ(State(), kSourceLoaded);
  EXPECT_EQ(controls.loadedFile(), dir.File("wave.ZM4"));
  EXPECT_EQ(Setting("PROGRAM", "READ_PATH"), dir.File("wave.ZM4"));

  // A text source asks first; declined, nothing is loaded and no file is named.
  WriteFile(dir.File("walk.TXT"), "<medit><block name=\"a\"></medit><jump adr=\"a\">");
  // Declining clears the recorded name, even though wave.ZM4 was loaded successfully just before.
  ui.answers.push_back(Answer::No);
  LoadFile(context, controls, dir.File("walk.TXT"));
  EXPECT_EQ(ui.Numbers(), std::vector<int>{119});
  EXPECT_EQ(State(), kEmpty);
  EXPECT_EQ(controls.loadedFile(), "");

  // A missing file fails as from the dialog.
  LoadFile(context, controls, dir.File("gone.BIN"));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{119, 104}));
  EXPECT_EQ(controls.loadedFile(), "");
  // A good load after the failures records the name again.
  LoadFile(context, controls, dir.File("wave.ZM4"));
  EXPECT_EQ(controls.loadedFile(), dir.File("wave.ZM4"));
}

// A cancelled dialog and a write into a folder that does not exist both return false, but only the
// failed write adds a box (108). Neither one clears the unsaved mark or stores WRITE_PATH.
TEST_F(WindowCommandsTest, FailedOrCancelledWriteKeepsTheImageUnsaved) {
  LoadAndCompile(kGoodSource);
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(WriteCommand(context));
  ui.files.push_back(dir.File("no-such-folder/OUT.BIN"));
  EXPECT_FALSE(WriteCommand(context));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 108}));
  EXPECT_TRUE(context.image.unsaved);
  EXPECT_EQ(Setting("PROGRAM", "WRITE_PATH"), "<absent>");
}

TEST_F(WindowCommandsTest, WriteNeverReplacesAFileTheProgramWasMadeFrom) {
  // Setting the program folder lets the <call> of sub.zm4 find SUB.ZM4 in the temporary folder.
  context.run.programDirectory = dir.path();
  WriteFile(dir.File("SUB.ZM4"), kGoodSource);
  const std::string text = dir.File("walk.TXT");
  WriteFile(text,
            "<medit><block name=\"top\"></medit>\n<call filename=\"sub.zm4\">\n"
            "<jump adr=\"top\">\n");
  Load(text, {Answer::Yes});
  ASSERT_TRUE(ConvertCommand(context, controls));
  // The text source, the ZM4 made from it, and the called file found in another letter case.
  for (const char* name : {"walk.TXT", "walk.ZM4", "SUB.ZM4"}) {
    const Bytes before = ReadBytes(dir.File(name));
    ui.files.push_back(dir.File(name));
    ui.answers.push_back(Answer::Yes);  // the save dialog's question about replacing it (180)
    EXPECT_FALSE(WriteCommand(context)) << name;
    // The replace question is asked and answered Yes, yet the write is still refused afterwards.
    // The second-to-last box is 180, the last is 170 naming the path, and the file's bytes stay
    // unchanged.
    EXPECT_EQ(ui.boxes[ui.boxes.size() - 2].number, 180);
    EXPECT_EQ(ReadBytes(dir.File(name)), before) << name;
    EXPECT_EQ(ui.boxes.back().number, 170);
    EXPECT_EQ(ui.boxes.back().text,
              "書き込み先がプログラムのソースファイルと同じファイルになるため書き込めません。\n" +
                  dir.File(name));
  }
  EXPECT_TRUE(context.image.unsaved);
  EXPECT_EQ(Setting("PROGRAM", "WRITE_PATH"), "<absent>");
}

// Each option field is tried with every case while the other box is unchecked. Convert is stricter
// here than FieldNumberOrZero below, which accepts "+7" and "-2". In this table a sign, letters,
// an empty field and 2147483648 are refused; 0, " 30 " and 2147483647 are accepted.
TEST_F(WindowCommandsTest, ConvertTakesOnlyCountsFromTheFieldsOfCheckedBoxes) {
  WriteFile(dir.File("MAIN.ZM4"), kGoodSource);
  Load(dir.File("MAIN.ZM4"));
  const struct {
    const char* text;
    bool usable;
  } cases[] = {{"-7", false},         {"abc-999", false}, {"", false},    {"+5", false},
               {"2147483648", false}, {"0", true},        {" 30 ", true}, {"2147483647", true}};
  for (const int box : {kCheckTorqueConvert, kCheckStartWait}) {
    const int field = box == kCheckTorqueConvert ? kFieldServoTorque : kFieldStartWaitTime;
    controls.SetChecked(kCheckTorqueConvert, false);
    controls.SetChecked(kCheckStartWait, false);
    for (const auto& c : cases) {
      controls.SetFieldText(field, c.text);
      // An unchecked box's field is not read.
      ui.boxes.clear();
      EXPECT_TRUE(ConvertCommand(context, controls)) << c.text;
      // Once the box is checked, the same text decides the result. An unusable text shows exactly
      // one box, 176, naming the option and quoting the text in brackets.
      controls.SetChecked(box, true);
      ui.boxes.clear();
      EXPECT_EQ(ConvertCommand(context, controls), c.usable) << c.text;
      if (!c.usable) {
        ASSERT_EQ(ui.Numbers(), std::vector<int>{176}) << c.text;
        EXPECT_EQ(ui.boxes[0].text,
                  std::string(box == kCheckTorqueConvert ? "サーボトルク変更" : "開始時間調整") +
                      "の値[" + c.text + "]は使えません。\n0以上の整数を入力してください。");
      }
      controls.SetChecked(box, false);
    }
    // Leaves the field holding 30 once its option has been tried.
    controls.SetFieldText(field, "30");
  }
}

// With no compiled image, Close asks nothing. It stores the field's text as SERVO_TORQUE and
// releases both the source buffer and the address table.
TEST_F(WindowCommandsTest, CloseWithNothingUnsavedSavesSettingsAndReleases) {
  controls.SetFieldText(kFieldServoTorque, "55");
  ASSERT_TRUE(CloseCommand(context, controls));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Setting("PROGRAM", "SERVO_TORQUE"), "55");
  EXPECT_EQ(context.source.bytes, nullptr);
  EXPECT_EQ(context.compile.addressTable, nullptr);
}

// Cancel keeps the window open. The settings file is neither created nor changed, so LED_CONVERT
// stays absent, and the compiled address table stays allocated.
TEST_F(WindowCommandsTest, CancelAtTheCloseQuestionKeepsTheWindowAndTheFile) {
  LoadAndCompile(kGoodSource);
  const bool existed = Exists(settings);
  ui.answers.push_back(Answer::Cancel);
  EXPECT_FALSE(CloseCommand(context, controls));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 102}));
  EXPECT_EQ(ui.boxes[1].text, "コンパイルしたプログラムが保存されていません。保存しますか？");
  EXPECT_EQ(ui.boxes[1].icon, Icon::Question);
  EXPECT_EQ(Exists(settings), existed);
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "<absent>");
  EXPECT_NE(context.compile.addressTable, nullptr);
  EXPECT_TRUE(context.image.unsaved);
}

// Loading another source does not discard the earlier image, even though the buttons are back to
// kSourceLoaded. Close still asks 102, and Yes writes {0x83}, the bytes of kGoodSource rather than
// of OTHER.ZM4.
TEST_F(WindowCommandsTest, YesAtCloseWritesTheProgramCompiledBeforeTheLastLoad) {
  LoadAndCompile(kGoodSource);
  WriteFile(dir.File("OTHER.ZM4"), "<return>");
  Load(dir.File("OTHER.ZM4"));
  EXPECT_EQ(State(), kSourceLoaded);
  ui.answers.push_back(Answer::Yes);
  ui.files.push_back(dir.File("KEPT.BIN"));
  EXPECT_TRUE(CloseCommand(context, controls));
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 102, 105}));
  EXPECT_EQ(ReadBytes(dir.File("KEPT.BIN")), Bytes{0x83});
  // The settings are saved on every close that goes ahead, here with LED_CONVERT as 1.
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
}

// Yes followed by a cancelled save dialog still closes the window: the settings are saved and the
// source buffer is released.
TEST_F(WindowCommandsTest, WriteCancelledFromTheCloseQuestionStillCloses) {
  LoadAndCompile(kGoodSource);
  ui.answers.push_back(Answer::Yes);
  ui.files.push_back(std::nullopt);
  EXPECT_TRUE(CloseCommand(context, controls));
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
  EXPECT_EQ(context.source.bytes, nullptr);
}

// No skips the save dialog, so the only dialog request recorded is the one from Load.
TEST_F(WindowCommandsTest, NoAtCloseSavesSettingsWithoutWriting) {
  LoadAndCompile(kGoodSource);
  ui.answers.push_back(Answer::No);
  EXPECT_TRUE(CloseCommand(context, controls));
  EXPECT_TRUE(ui.fileRequests.size() == 1u);  // the Load dialog only
  EXPECT_EQ(Setting("PROGRAM", "LED_CONVERT"), "1");
}

// Unchecking a box disables its field and checking it enables the field again, and the text 42
// survives both. Clicking the LED box afterwards leaves the servo field enabled, as the loop's
// last check left it.
TEST_F(WindowCommandsTest, OptionBoxesSwitchTheirFieldsAndKeepTheText) {
  const struct {
    int box, field;
  } pairs[] = {{kCheckTorqueConvert, kFieldServoTorque}, {kCheckStartWait, kFieldStartWaitTime}};
  for (const auto& p : pairs) {
    controls.SetFieldText(p.field, "42");
    controls.SetChecked(p.box, false);
    OptionBoxClicked(controls, p.box);
    EXPECT_FALSE(controls.IsEnabled(p.field)) << p.box;
    controls.SetChecked(p.box, true);
    OptionBoxClicked(controls, p.box);
    EXPECT_TRUE(controls.IsEnabled(p.field)) << p.box;
    EXPECT_EQ(controls.FieldText(p.field), "42");
  }
  // Other boxes leave both fields alone.
  controls.SetChecked(kCheckLedConvert, false);
  OptionBoxClicked(controls, kCheckLedConvert);
  EXPECT_TRUE(controls.IsEnabled(kFieldServoTorque));
}

// The dialog starts from the current source path, and a cancel stores nothing. Choosing a file
// stores its folder both in the context and as DIRECTORY; a file at the root gives "/".
TEST_F(WindowCommandsTest, FolderSettingStoresTheChosenProgramsFolder) {
  context.source.currentPath = dir.File("MAIN.ZM4");
  ui.files.push_back(std::nullopt);
  FolderSettingCommand(context);
  EXPECT_EQ(ui.fileRequests[0].initialName, dir.File("MAIN.ZM4"));
  EXPECT_EQ(ui.fileRequests[0].defaultExtension, "ZM4");
  EXPECT_EQ(ui.fileRequests[0].filters, (Pairs{{"ザボプログラム", "*.ZM4"}}));
  EXPECT_EQ(Setting("PROGRAM", "DIRECTORY"), "<absent>");

  const struct {
    std::string chosen, folder;
  } cases[] = {{dir.File("lib/SUB.ZM4"), dir.File("lib")}, {"/ROOT.ZM4", "/"}};
  for (const auto& c : cases) {
    ui.files.push_back(c.chosen);
    FolderSettingCommand(context);
    EXPECT_EQ(context.source.currentPath, c.chosen);
    EXPECT_EQ(context.run.programDirectory, c.folder);
    EXPECT_EQ(Setting("PROGRAM", "DIRECTORY"), c.folder);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// Even with a card folder set and its ADDON/REMOTE.LOG present, the command opens one dialog. The
// folder two levels above the chosen log, with a trailing slash, becomes the remote directory and
// is stored as REMOTE DIRECTORY.
TEST_F(WindowCommandsTest, RemoteSettingAsksEvenWhenTheCardIsKnown) {
  const std::string card = dir.File("card/");
  WriteFile(dir.File("card/ADDON/REMOTE.LOG"), "");
  context.remoteDirectory = card;
  ui.files.push_back(dir.File("other/ADDON/REMOTE.LOG"));
  RemoteSettingCommand(context);
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(context.remoteDirectory, dir.File("other/"));
  EXPECT_EQ(Setting("REMOTE", "DIRECTORY"), dir.File("other/"));
}

TEST_F(WindowCommandsTest, DirectRunThroughTheCardBacksUpItsStartupBinAndSaysWhere) {
  LoadAndCompile(kGoodSource);
  // The data folder variable places the backup under data/ZabCompiler/backups/ inside the test
  // folder. ScopedEnv restores the variable when the test ends.
  ScopedEnv dataHome(test::kDataFolderVariable, dir.File("data"));
  std::filesystem::create_directories(dir.File("card/ADDON"));
  WriteBytes(dir.File("card/STARTUP.BIN"), Bytes(16, 0x11));
  WriteFile(dir.File("card/ADDON/REMOTE.LOG"), "");
  context.remoteDirectory = dir.File("card/");
  controls.SetChecked(kCheckFlashAir, false);
  ui.boxes.clear();
  ASSERT_TRUE(DirectRunCommand(context, controls));
  ASSERT_EQ(ui.Numbers(), std::vector<int>{192});
  EXPECT_EQ(ui.boxes[0].icon, Icon::Information);
  const std::string said =
      "書き込み前のSTARTUP.BINのバックアップ: " + dir.File("data/ZabCompiler/backups/");
  ASSERT_EQ(ui.boxes[0].text.substr(0, said.size()), said);
  // Cutting the text at the start of the backups folder leaves that folder followed by the
  // backup's file name. Reading that path back gives the card's earlier 16 bytes.
  EXPECT_EQ(ReadBytes(ui.boxes[0].text.substr(said.size() -
                                              dir.File("data/ZabCompiler/backups/").size())),
            Bytes(16, 0x11));
  EXPECT_EQ(ReadBytes(dir.File("card/STARTUP.BIN")).size(), 0x420000u + 1);
}

// context.flashAir is set opposite to the box before each road. The checks after each road show
// the command copies the box's state at the click. The two dialog requests are the one from Load
// and the one asking where the card is.
TEST_F(WindowCommandsTest, DirectRunTakesTheRoadOfTheFlashAirBoxAtTheClick) {
  LoadAndCompile(kGoodSource);
  // Box off: the folder road, which first asks where the card is; cancelling writes nothing.
  controls.SetChecked(kCheckFlashAir, false);
  context.flashAir = true;
  ui.files.push_back(std::nullopt);
  EXPECT_FALSE(DirectRunCommand(context, controls));
  EXPECT_FALSE(context.flashAir);
  EXPECT_EQ(ui.fileRequests.size(), 2u);

  // Box on: TEMP.BIN in the temporary folder, then the upload to a card that does not answer.
  {
    test::ScopedEnv temp(test::kTempFolderVariable, dir.path());
    ASSERT_TRUE(WriteProfileString(settings, "REMOTE", "FLASHAIR_HOST", "127.0.0.1:1").ok());
    controls.SetChecked(kCheckFlashAir, true);
    EXPECT_FALSE(DirectRunCommand(context, controls));
  }
  EXPECT_TRUE(context.flashAir);
  EXPECT_FALSE(Exists(dir.File("TEMP.BIN"))) << "the local copy is gone after the upload";
  EXPECT_EQ(ui.Numbers().back(), 111);
  EXPECT_EQ(ui.fileRequests.size(), 2u);
  // Neither road touches the buttons or the unsaved mark.
  EXPECT_EQ(State(), kCompiled);
  EXPECT_TRUE(context.image.unsaved);
}

}  // namespace
}  // namespace zab::test

namespace zab {
namespace {

// The window's number fields: a whole number in 32 bits, blanks around it allowed; anything else
// (letters, an empty field, a number past 32 bits) reads as 0.
TEST(WindowOptions, FieldNumberOrZeroReadsOnlyWholeNumbers) {
  // Both edges of 32 bits are checked: 2147483647 and INT32_MIN are read, while 2147483648 reads
  // as 0. A sign is accepted, and trailing or leading letters make the whole text 0.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"80", 80},
               {" 30 ", 30},
               {"-2", -2},
               {"+7", 7},
               {"abc", 0},
               {"", 0},
               {"12abc", 0},
               {"abc-9999", 0},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"2147483648", 0},
               {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(FieldNumberOrZero(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zab
