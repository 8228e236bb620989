#include <algorithm>
#include <array>

#include "compiler/CompileFailure.h"
#include "compiler/AddressTable.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"
#include "platform/ByteOrder.h"

namespace zab {
namespace {

// A memory write's header: the opcode, where the data go and how many data bytes follow. Each
// write is appended at once, so an image that is full stops the compile before any of it.
std::array<uint8_t, kMemWriteHeader> MemWriteHeader(int32_t address, uint8_t count) {
  std::array<uint8_t, kMemWriteHeader> bytes{};
  bytes[0] = OP_MEM_WRITE;
  WriteLE32(bytes.data() + 1, address);
  bytes[kMemWriteCountAt] = count;
  return bytes;
}
static_assert(kMemWriteHeader == 1 + 4 + 1);

// A memory write of the one byte that starts a command.
[[nodiscard]] bool EmitCommandByte(CompileContext& context, int32_t address, uint8_t command) {
  std::array<uint8_t, kMemWriteHeader + 1> bytes{};
  const auto header = MemWriteHeader(address, 1);
  std::copy(header.begin(), header.end(), bytes.begin());
  bytes[kMemWriteHeader] = command;
  return EmitBytes(context, bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

// <fread filename="NAME" adr="ADDRESS">, <fwrite ...> and <play filename="NAME">: each becomes
// memory writes to the places the firmware takes file commands through (Encoders.h): the name, for
// files the data address, and last the command byte that starts it.
bool EncodeFileCommand(CompileContext& context, FileCommandKind kind) {
  if (!RecordStatementAddress(context)) return false;
  const bool play = kind == FileCommandKind::Play;
  const char* tag = play ? "play" : kind == FileCommandKind::Read ? "fread" : "fwrite";
  const int32_t tagEnd = FindByte(context, context.compile.cursor, '>');
  if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {tag});
  // The name's write up to its count, which waits for the name's length.
  const auto nameHeader = MemWriteHeader(play ? kSoundNameAddress : kFileNameAddress, 0);
  if (!EmitBytes(context, nameHeader.data(), kMemWriteCountAt)) return false;

  const int32_t attribute = FindText(context, context.compile.cursor, kFileNameAttribute);
  if (attribute == kNotFound) return Reject(context, EditorText::ErrorFileNameMissing, {tag});
  context.compile.cursor = attribute;
  if (attribute > tagEnd) return Reject(context, EditorText::ErrorFileNameMissing, {tag});
  context.compile.cursor += LengthOf(kFileNameAttribute);  // onto the name's first character
  const int32_t nameStart = context.compile.cursor;
  const int32_t nameEnd = FindByte(context, nameStart, '"');
  if (nameEnd == kNotFound || nameEnd > tagEnd) {
    return Reject(context, EditorText::ErrorFileNameNotClosed, {tag});
  }
  const int32_t nameLength = nameEnd - nameStart;
  if (nameLength > kMaxFileNameLength) {
    return FailAt(context, MessageId::FileNameTooLong, Icon::Warning,
                  context.compile.statementStart,
                  EditorNote{EditorText::ErrorFileNameTooLong, {tag, std::to_string(nameLength)}});
  }

  // The count byte, the name and its closing zero. Room for all of them is asked for first, so a
  // name that does not fit stops the compile (message 131) before any of it is written; an append
  // that fails all the same stops it too.
  if (!EnsureImageRoom(context, 2 + int64_t{nameLength})) return false;
  if (!EmitByte(context, static_cast<uint8_t>(nameLength + 1)) ||
      !EmitBytes(context, context.source.bytes.get() + nameStart, nameLength) ||
      !EmitByte(context, 0x00)) {
    return false;
  }

  if (play) return EmitCommandByte(context, kPlayCommandAddress, kPlayCommand);

  // The data address: four bytes, read from the tag.
  const auto dataHeader = MemWriteHeader(kFileDataAddress, 4);
  if (!EmitBytes(context, dataHeader.data(), kMemWriteHeader)) return false;
  const int32_t addressBound = FindByte(context, nameStart, '>');
  if (addressBound == kNotFound || !ReadAddressOperand(context, addressBound)) {
    return Reject(context, EditorText::ErrorAddressMissing, {tag});
  }
  return EmitCommandByte(context, kFileCommandAddress,
                         kind == FileCommandKind::Read ? kReadCommand : kWriteCommand);
}

}  // namespace zab
