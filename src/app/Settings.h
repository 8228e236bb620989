#pragma once
// ZabCompiler.ini: the window options at start and close, and single keys as commands settle them.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

class WindowControls;

// Reads the window options into `window` and the context's paths and numbers (once, at start).
void LoadSettings(CompileContext& context, WindowControls& window);

// Writes the eight control-backed options (at close).
void SaveSettings(CompileContext& context, const WindowControls& window);

}  // namespace zab
