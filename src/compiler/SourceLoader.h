#pragma once
// Filling the buffers from files: source text into the SourceBuffer, a .BIN into the ImageBuffer.

#include <string>

#include "compiler/CompileContext.h"

namespace zab {

// Appends one ZM4 source file behind the text already in the SourceBuffer. With a fallback name
// (a called file), a file that cannot be opened leads to question 117 (change the folder to the
// loaded program's folder?), then message 103. Fails with 103, or with 130 when the file would
// not fit behind the text already loaded (nothing of it is appended then).
Status LoadSourceFile(CompileContext& context, const std::string* fallbackName,
                      const std::string& path);

// The Load command's "new main program": a fresh SourceBuffer, the file appended without a
// fallback name, source.mainLength and source.mainPath recorded on success.
Status LoadMainProgram(CompileContext& context, const std::string& path);

// What a .BIN longer than the ImageBuffer gets: refused whole where it would be written or sent,
// its first part only where it is merely listed.
enum class LongBinary { Refuse, FirstPart };

// Reads a .BIN file into the ImageBuffer; fails with 104 when it cannot be opened, and with 174
// when it is longer than the ImageBuffer and `longer` refuses it (the ImageBuffer is untouched
// then). A loaded file is recorded as the main program's path, so that the image is never written
// over the file it came from.
Status LoadBinaryProgram(CompileContext& context, const std::string& path,
                         LongBinary longer = LongBinary::Refuse);

}  // namespace zab
