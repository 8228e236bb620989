#pragma once
// The per-user folders of the desktop: where a user's own settings and data live. On Windows
// the settings are in %APPDATA%/ZabCompiler and the data in %LOCALAPPDATA%/ZabCompiler (or
// %APPDATA%/ZabCompiler when there is no local one), "/" separating.

#include <string>

namespace zab {

// $XDG_CONFIG_HOME/ZabCompiler, or ~/.config/ZabCompiler when that is unset, empty or not an
// absolute path. Empty when the user has no home folder at all. Nothing is created here.
std::string UserConfigFolder();

// Where the tool keeps the user's own data (backups of start-up images): $XDG_DATA_HOME, or
// ~/.local/share when that is unset or not an absolute path, with "ZabCompiler" under it; no
// trailing "/". Empty when neither $XDG_DATA_HOME nor $HOME gives an absolute path. Nothing is
// created here.
std::string DataFolder();

// The settings folder as a person names it on this system, for help texts:
// "$XDG_CONFIG_HOME/ZabCompiler" here, "%APPDATA%\\ZabCompiler" on Windows.
const char* UserConfigFolderHint();
// Why DataFolder() found none, in the system's own terms.
const char* DataFolderMissing();

}  // namespace zab
