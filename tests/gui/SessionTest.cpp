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

namespace zab::test {
namespace {

// Word 300 dispatches at 0x28000 to T = 0x29000, whose call (operand at D = 0x2900B) reaches an
// area at R = 0x2A000 whose header offers 4 bytes; the file is 0x2B000 bytes long.
Bytes StartupImage() {
  Bytes image(0x2B000, 0);
  const auto put = [&image](size_t pos, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(pos));
  };
  put(0x28000 - 8, Concat({{0xC4}, LE32(300), {0xD1, 0xD9, 0xE0}, LE32(0x29000)}));
  put(0x29000 + 10, Concat({{0x82}, LE32(0x2A000)}));
  put(0x2A000, Concat({{0x81}, LE32(0x2A009), LE32(4)}));
  return image;
}

// A folder as a user keeps it: the program, the file it calls, the card's STARTUP.BIN, the
// settings naming the program folder, and the recognition words (ハロー is word 300).
void LayOut(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/MAIN.ZM4", "<call filename=\"SUB.ZM4\">\r\n");
  WriteFile(folder + "/SUB.ZM4", "<jump adr=\"0\">\r\n");
  WriteBytes(folder + "/STARTUP.BIN", StartupImage());
  WriteFile(folder + "/ZabCompiler.ini", "[PROGRAM]\r\nDIRECTORY=" + folder + "\r\n");
  WriteFile(folder + "/Ninshiki.csv",
            "flags,word,a,b,number,c,d\r\n,\x83\x6E\x83\x8D\x81\x5B,x,y,300,z,w\r\n");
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
  EXPECT_EQ(ReadBytes(backup), StartupImage());
  EXPECT_EQ(ReadProfileString(byWindow + "/ZabCompiler.ini", "PROGRAM", "BINARY_DISPATCH", ""),
            "300");

  // The program: main calls the file at 6, whose jump to itself is relocated with it. It does not
  // fit the 4 bytes, so it is appended at L = 0x2B000 and the dispatch call points there.
  Bytes expected = StartupImage();
  std::copy_n(LE32(0x2B000).begin(), 4, expected.begin() + 0x2900B);
  expected = Concat({expected,
                     {0x81},
                     LE32(0x2B009),
                     LE32(12 + 256),
                     {0x82},
                     LE32(0x2B009 + 6),
                     {0x83},
                     {0x81},
                     LE32(0x2B009 + 6),
                     {0x83},
                     Bytes(256, 0)});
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
