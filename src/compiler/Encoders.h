#pragma once
// The statement encoders. The driver calls each with the cursor on the "<" of its tag; each
// appends its instructions at image.length and returns true with the cursor somewhere after the
// tag's "<", or false (the compile stops and the cursor marks the error position).

#include "compiler/CompileContext.h"

namespace zab {

enum class FileCommandKind { Read, Write, Play };
enum class WaitKind { OnMemory, Count };

[[nodiscard]] bool EncodeMemWrite(CompileContext& context);  // "<mem_w size="
[[nodiscard]] bool EncodeJump(CompileContext& context);      // "<jump"
[[nodiscard]] bool EncodeFileCommand(CompileContext& context,
                                     FileCommandKind kind);  // "<fread" ...
[[nodiscard]] bool EncodeCall(CompileContext& context);      // "<call"
[[nodiscard]] bool EncodeWait(CompileContext& context,
                              WaitKind kind);              // "<wait size=", "<wait data="
[[nodiscard]] bool EncodeReturn(CompileContext& context);  // "<return"
[[nodiscard]] bool EncodeCalc(CompileContext& context);    // "<calc>" ... "</calc>"

// The robot's firmware takes file commands through fixed places in its memory: the name of a file
// to read or write, or of a sound to play; for files the address of the data; and last the command
// byte that starts it.
constexpr int32_t kFileNameAddress = 0x600;
constexpr int32_t kSoundNameAddress = 0x400;
constexpr int32_t kFileDataAddress = 0x1D8;
constexpr int32_t kFileCommandAddress = 0x1D0;
constexpr int32_t kPlayCommandAddress = 0x1E0;
constexpr uint8_t kReadCommand = 0x01;
constexpr uint8_t kWriteCommand = 0x02;
constexpr uint8_t kPlayCommand = 0x01;

// Longest file name a file command takes: its length byte (length + 1) must stay below 128.
constexpr int kMaxFileNameLength = 126;
static_assert(kMaxFileNameLength + 1 < 128);

}  // namespace zab
