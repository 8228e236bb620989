// What both windows show of the file they hold and which drops they take.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/WindowTitle.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

// With no file the caption is the title alone. With a file, " - " and the file's name without its
// folders follow the title.
TEST(WindowTitle, TheCaptionNamesTheLoadedFileAfterTheTitle) {
  EXPECT_EQ(WindowCaption(""), "ザボプログラムコンパイラー");
  test::TempDir dir;
  EXPECT_EQ(WindowCaption(dir.File("ロボット/wave.ZM4")), "ザボプログラムコンパイラー - wave.ZM4");
}

// A drop is taken only when it is one existing regular file ending in ZM4, TXT or BIN in any
// letter case, and the path comes back as given. A folder with a program's name, a missing file,
// two files or an empty drop are all refused.
TEST(WindowTitle, ADropIsTakenForOneProgramTextOrBinaryFileOnly) {
  test::TempDir dir;
  for (const char* name : {"MAIN.ZM4", "walk.txt", "prog.Bin", "notes.doc", "NOEXT"}) {
    test::WriteFile(dir.File(name), "x");
  }
  std::filesystem::create_directory(dir.File("folder.ZM4"));
  const struct {
    std::vector<std::string> paths;
    bool taken;
  } drops[] = {
      {{dir.File("MAIN.ZM4")}, true},
      {{dir.File("walk.txt")}, true},
      {{dir.File("prog.Bin")}, true},
      {{dir.File("notes.doc")}, false},
      {{dir.File("NOEXT")}, false},
      {{dir.File("folder.ZM4")}, false},
      {{dir.File("missing.ZM4")}, false},
      {{dir.File("MAIN.ZM4"), dir.File("prog.Bin")}, false},
      {{}, false},
  };
  for (const auto& drop : drops) {
    const std::optional<std::string> file = DroppedFileToLoad(drop.paths);
    EXPECT_EQ(file.has_value(), drop.taken) << (drop.paths.empty() ? "" : drop.paths.front());
    if (file) {
      EXPECT_EQ(*file, drop.paths.front());
    }
  }
}

}  // namespace
}  // namespace zab
