/*
 * Compiles program text held in memory. LoadMainText copies the text into a fresh source buffer as
 * the main program. CompileText then runs the whole compile on that context and copies out the
 * outcome, diagnostics, warnings and image bytes. The load must come first, because the compile
 * reads the main program's length and path from the buffer.
 */
#include "compiler/CompileText.h"

#include <algorithm>

#include "compiler/CompileContext.h"
#include "compiler/Compiler.h"

namespace zab {

Status LoadMainText(CompileContext& context, std::string_view text, const std::string& name) {
  // Refused before any buffer is made, since the copy below writes into it unchecked.
  if (text.size() > static_cast<size_t>(kSourceBufferSize)) {
    return Diagnostic{MessageId::SourcesTooLarge, Icon::Error, {name}, std::nullopt};
  }
  context.NewSourceBuffer();
  std::copy(text.begin(), text.end(), context.source.bytes.get());
  // Both lengths are set because the compile cuts length back to mainLength before it starts.
  context.source.length = context.source.mainLength = static_cast<int32_t>(text.size());
  context.source.mainPath = name;
  return {};
}

TextCompile CompileText(std::string_view text, const CompileOptions& options,
                        const std::string& name, const std::string& programDirectory) {
  TextCompile out;
  CompileContext context("");  // no settings file: nothing is read or written
  if (Status loaded = LoadMainText(context, text, name); !loaded.ok()) {
    out.diagnostics = loaded.failures();
    return out;
  }
  context.run.programDirectory = programDirectory;

  CompileResult result = CompileProgram(context, options);
  out.ok = result.ok;
  out.diagnostics = std::move(result.diagnostics);
  out.warnings = std::move(result.warnings);
  // Copied even on failure, up to image.length: whatever was emitted before the compile stopped.
  if (context.image.bytes) {
    out.image.assign(context.image.bytes.get(), context.image.bytes.get() + context.image.length);
  }
  return out;
}

}  // namespace zab
