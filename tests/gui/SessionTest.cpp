// A whole session through the window, as a user has it: Load, Convert, Write into the robot's
// STARTUP.BIN for a recognition word, Close. The start-up image it leaves is the one the command
// line writes for the same inputs, and both are the bytes worked out by hand.
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/WindowControls.h"
#include "gui/MainWindow.h"
#include "output/RecognitionPicker.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "support/WordSession.h"

namespace zab::test {
namespace {

// A folder as a user keeps it: the program, the file it calls, the card's STARTUP.BIN, the
// settings naming the program folder, and the recognition words (ハロー is word 300).
void LayOut(const std::string& folder) {
  std::filesystem::create_directories(folder);
  LayOutWordSession(folder);
  WriteFile(folder + "/ZabCompiler.ini", "[PROGRAM]\r\nDIRECTORY=" + folder + "\r\n");
  WriteFile(folder + "/Ninshiki.csv", kWordSessionWordList);
}

TEST(SessionTest, LoadConvertWriteCloseLeavesWhatTheCommandLineWrites) {
  App();
  TempDir dir;
  const std::string byWindow = dir.File("window");
  const std::string byCommandLine = dir.File("cli");
  LayOut(byWindow);
  LayOut(byCommandLine);
  ScopedEnv dataHome(test::kDataFolderVariable, dir.File("data"));

  ScriptedUserInterface ui;
  ui.picker = [](RecognitionWordRequest& picker) {
    picker.Open();
    const auto& items = picker.Items();
    const auto it = std::find(items.begin(), items.end(), std::string("ハロー"));
    if (it == items.end()) return false;
    picker.Select(static_cast<int>(it - items.begin()));
    return picker.Accept();
  };
  {
    gui::MainWindow window(byWindow + "/ZabCompiler.ini", &ui);
    window.show();
    const auto button = [&window](int id) {
      return qobject_cast<QPushButton*>(window.Control(id));
    };
    ui.files.push_back(byWindow + "/MAIN.ZM4");
    button(kButtonLoad)->click();
    button(kButtonConvert)->click();
    ui.files.push_back(byWindow + "/STARTUP.BIN");
    ui.answers.push_back(Answer::Ok);  // 129: appended at the end
    button(kButtonWrite)->click();
    button(kButtonClose)->click();
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_EQ(ui.Numbers(), (std::vector<int>{109, 129, 191}));
  // The success box names the backup of the image as it was before the write.
  const std::string said =
      "バイナリープログラムの書き込みに成功しました\n書き込み前のSTARTUP.BINのバックアップ:\n";
  ASSERT_EQ(ui.boxes.at(2).text.substr(0, said.size()), said);
  const std::string backup = ui.boxes.at(2).text.substr(said.size());
  EXPECT_EQ(backup.substr(0, dir.File("data/ZabCompiler/backups/").size()),
            dir.File("data/ZabCompiler/backups/"));
  EXPECT_EQ(ReadBytes(backup), WordSessionStartupImage());
  EXPECT_EQ(ReadProfileString(byWindow + "/ZabCompiler.ini", "PROGRAM", "BINARY_DISPATCH", ""),
            "300");

  const Bytes expected = WordSessionStartupImageWritten();
  EXPECT_EQ(ReadBytes(byWindow + "/STARTUP.BIN"), expected);

  std::string out, err;
  ASSERT_EQ(RunCommand(
                std::string(ZABC_PATH) + " compile " + ShellQuote(byCommandLine + "/MAIN.ZM4") +
                    " -o " + ShellQuote(byCommandLine + "/STARTUP.BIN") + " --word 300" +
                    " --answer 129=ok --settings " + ShellQuote(byCommandLine + "/ZabCompiler.ini"),
                &out, &err),
            0)
      << err;
  EXPECT_EQ(ReadBytes(byCommandLine + "/STARTUP.BIN"), ReadBytes(byWindow + "/STARTUP.BIN"));
}

}  // namespace
}  // namespace zab::test
