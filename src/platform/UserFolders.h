#pragma once
// The per-user folders of the desktop: where a user's own settings live.

#include <string>

namespace zab {

// $XDG_CONFIG_HOME/ZabCompiler, or ~/.config/ZabCompiler when that is unset, empty or not an
// absolute path. Empty when the user has no home folder at all. Nothing is created here.
std::string UserConfigFolder();

}  // namespace zab
