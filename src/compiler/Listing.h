#pragma once
// A readable listing of a binary program: one instruction per line, with its image offset, its
// bytes, its name from the opcode table and its operands.

#include <cstdint>
#include <string>

namespace zab {

// Lines end with "\n". Targets and addresses are hexadecimal, counts and values decimal; the data
// of a memory write are listed as bytes, and the file name that a file command writes to 0x600 or
// 0x400 is shown as text. An instruction cut off by the end of the image is marked as such.
std::string ListImage(const uint8_t* image, int64_t length);

}  // namespace zab
