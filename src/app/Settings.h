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

// Reads one key of the context's settings file.
std::string ReadSetting(const CompileContext& context, const std::string& section,
                        const std::string& key, const std::string& defaultValue);
int32_t ReadSettingInt(const CompileContext& context, const std::string& section,
                       const std::string& key, int32_t defaultValue);

// Writes one key at once. A write that fails is reported once per run (message 140 with the
// system's reason) rather than silently lost; later failures of the same run stay quiet.
bool WriteSetting(CompileContext& context, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace zab
