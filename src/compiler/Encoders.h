#pragma once
// The statement encoders. The driver calls each with the cursor on the "<" of its tag; each
// appends its instructions at imageLength and returns true with the cursor somewhere after the
// tag's "<", or false (the compile stops and the cursor marks the error position).

#include "compiler/CompileContext.h"

namespace zab {

enum class FileCommandKind { Read, Write, Play };
enum class WaitKind { OnMemory, Count };

[[nodiscard]] bool EncodeMemWrite(CompileContext& context);   // "<mem_w size="
[[nodiscard]] bool EncodeJump(CompileContext& context);       // "<jump"
[[nodiscard]] bool EncodeFileCommand(CompileContext& context, FileCommandKind kind);  // "<fread" ...
[[nodiscard]] bool EncodeCall(CompileContext& context);       // "<call"
[[nodiscard]] bool EncodeWait(CompileContext& context, WaitKind kind);  // "<wait size=", "<wait data="
[[nodiscard]] bool EncodeReturn(CompileContext& context);     // "<return"
[[nodiscard]] bool EncodeCalc(CompileContext& context);       // "<calc>" ... "</calc>"

// Longest file name a file command takes: its length byte (length + 1) must stay below 128.
constexpr int kMaxFileNameLength = 126;
static_assert(kMaxFileNameLength + 1 < 128);

}  // namespace zab
