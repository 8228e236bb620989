#pragma once
// ZabCompiler.ini: the window options at start and close, and single keys as commands settle them.

#include <string>

#include "transfer/TransferContext.h"

namespace zab {

class WindowControls;

// Reads the window options into `window` and the context's paths and numbers (once, at start).
void LoadSettings(TransferContext& context, WindowControls& window);

// Writes the eight control-backed options (at close).
void SaveSettings(TransferContext& context, const WindowControls& window);

}  // namespace zab
