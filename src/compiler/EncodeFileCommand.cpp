#include "compiler/CompileFailure.h"
#include "compiler/AddressTable.h"
#include "compiler/Encoders.h"
#include "compiler/ImageEmitter.h"
#include "compiler/InstructionSet.h"
#include "compiler/OperandReaders.h"
#include "compiler/SourceText.h"
#include "compiler/TagMarkers.h"

namespace zab {

// <fread filename="NAME" adr="ADDRESS">, <fwrite ...> and <play filename="NAME">: the robot's
// firmware takes file commands through fixed places in its memory, so each becomes memory writes:
// the name (0x600 for files, 0x400 for sounds), for files the data address (0x1D8), and last the
// command byte that starts it (0x1D0, or 0x1E0 for play).
bool EncodeFileCommand(CompileContext& context, FileCommandKind kind) {
  if (!RecordStatementAddress(context)) return false;
  const bool play = kind == FileCommandKind::Play;
  const char* tag = play ? "play" : kind == FileCommandKind::Read ? "fread" : "fwrite";
  const int32_t tagEnd = FindByte(context, context.compile.cursor, '>');
  if (tagEnd == kNotFound) return Reject(context, EditorText::ErrorTagNotClosed, {tag});
  if (!EmitBytes(context, {OP_MEM_WRITE, 0x00, static_cast<uint8_t>(play ? 0x04 : 0x06), 0x00,
                           0x00})) {
    return false;
  }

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
    return FailAt(context, MessageId::FileNameTooLong, Icon::Warning, context.compile.statementStart,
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

  if (play) return EmitBytes(context, {OP_MEM_WRITE, 0xE0, 0x01, 0x00, 0x00, 0x01, 0x01});

  if (!EmitBytes(context, {OP_MEM_WRITE, 0xD8, 0x01, 0x00, 0x00, 0x04})) return false;
  const int32_t addressBound = FindByte(context, nameStart, '>');
  if (addressBound == kNotFound || !ReadAddressOperand(context, addressBound)) {
    return Reject(context, EditorText::ErrorAddressMissing, {tag});
  }
  return EmitBytes(context, {OP_MEM_WRITE, 0xD0, 0x01, 0x00, 0x00, 0x01,
                             static_cast<uint8_t>(kind == FileCommandKind::Read ? 0x01 : 0x02)});
}

}  // namespace zab
