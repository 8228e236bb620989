// The Common Item file dialogs as the window shows them: the starting folder and name, the
// default extension, and the request's say before the dialog closes on a file (Write's replace
// question): a declined name keeps the dialog open for another.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "Win32TestSupport.h"
#include "platform/Paths.h"
#include "support/TestFiles.h"

namespace zab::test {
namespace {

// The first visible edit field below `window` (at any depth) that holds `text`.
HWND EditHolding(HWND window, const std::string& text) {
  struct Search {
    const std::string& text;
    HWND found = nullptr;
  } search{text};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        if (ClassOf(child) == "Edit" && IsWindowVisible(child) && TextOf(child) == s->text) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The file dialog of this thread: its visible dialog window.
HWND DialogOfThread() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770") {
          *reinterpret_cast<HWND*>(lParam) = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(FileDialog, TheSaveDialogStartsAtTheNameAndClosesOnlyOnAChoiceTheRequestTakes) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    TempDir dir;
    WriteFile(dir.File("OLD.BIN"), "x");
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.mustExist = false;
    request.defaultExtension = "BIN";
    request.filters = {{"バイナリーファイル", "*.BIN"}};
    request.initialName = dir.File("OLD.BIN");
    std::vector<std::string> asked;
    request.confirmChoice = [&asked](const std::string& path) {
      asked.push_back(path);
      return asked.size() > 1;  // the first choice is declined, as a No to 180 would
    };

    bool startedAtTheName = false;
    bool stayedOpen = false;
    WhenShown person("the save dialog", DialogOfThread, [&](HWND dialog) {
      const HWND name = EditHolding(dialog, "OLD.BIN");
      startedAtTheName = name != nullptr;
      if (!name) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SetWindowTextW(name, L"NEW");
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      stayedOpen = IsWindowVisible(dialog) != FALSE;
      SetWindowTextW(name, L"NEWER");
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const std::optional<std::string> chosen = win32::ShowFileDialog(nullptr, request);
    EXPECT_TRUE(person.acted());
    EXPECT_TRUE(startedAtTheName);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(FileNameOf(asked[0]), "NEW.BIN");
    EXPECT_EQ(FileNameOf(asked[1]), "NEWER.BIN");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, asked[1]);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace zab::test
