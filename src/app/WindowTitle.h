#pragma once
// What both windows show of the file they hold, and which dropped files they take: the Qt window
// and the Win32 window read these so that their captions and drops agree.

#include <optional>
#include <string>
#include <vector>

namespace zab {

// The product title, the caption of the main window.
inline constexpr char kWindowTitle[] = "ザボプログラムコンパイラー";

// The caption for the file the window holds: the title, then " - " and the file's name; the title
// alone when `loadedPath` is empty.
std::string WindowCaption(const std::string& loadedPath);

// The file to load from a drop of `paths` on the window: one regular file whose extension is
// .ZM4, .TXT or .BIN (letter case ignored); nullopt for anything else, which the window refuses.
std::optional<std::string> DroppedFileToLoad(const std::vector<std::string>& paths);

}  // namespace zab
