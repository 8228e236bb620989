#pragma once
// Where the tool keeps the user's own data (backups of start-up images): $XDG_DATA_HOME, or
// ~/.local/share when that is unset or not an absolute path, with "ZabCompiler" under it.

#include <string>

namespace zab {

// The tool's data folder, without a trailing "/". Empty when neither $XDG_DATA_HOME nor $HOME
// gives an absolute path. The folder need not exist yet.
std::string DataFolder();

// Creates `path` and any missing parents; true when it exists as a folder afterwards, else false
// with `error` set to errno.
bool MakeFolders(const std::string& path, int& error);

}  // namespace zab
