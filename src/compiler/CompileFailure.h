#pragma once
// How the compiler's leaf code fails: it records what went wrong, pointing at the statement being
// read, and returns false; the statement loop adds the position message and the command on top
// shows them all.

#include <string>
#include <vector>

#include "compiler/CompileContext.h"

namespace zab {

// Records message `id` at the current place of the current file; always false, so that a leaf
// can end with `return Fail(...)`.
bool Fail(CompileContext& context, MessageId id, Icon icon, std::vector<std::string> args = {});

// As Fail, pointing at `at` (absolute) and telling exactly what is wrong there.
bool FailAt(CompileContext& context, MessageId id, Icon icon, int32_t at, EditorNote note);

// An encoder gives up on its statement: the statement loop follows with 110; `note` (the first one
// given) says what was wrong, at `at` (absolute; kNoPosition: the statement's tag). Always false.
bool Reject(CompileContext& context, EditorText text, std::vector<std::string> args = {},
            int32_t at = kNoPosition);

// Something that compiles but is surely not meant, at `at` (absolute) in the current file.
void Warn(CompileContext& context, int32_t at, EditorText text, std::vector<std::string> args = {});
// The same at a place given whole, which may lie in another file than the current one.
void Warn(CompileContext& context, SourcePoint where, EditorText text,
          std::vector<std::string> args = {});

// False (the warning counted as dropped) once kMaxWarnings are kept: a caller that has texts to
// build asks first.
bool WarningRoom(CompileContext& context);

// A place in the current file, for an absolute offset of the SourceBuffer, with its line and
// column in that file's text.
SourcePoint PointAt(CompileContext& context, int32_t at);

// The name of the tag that begins at `at` ("mem_w", "/calc"), as a person reads it; at most a
// few dozen characters. RawTagNameAt: the same bytes, unconverted.
std::string TagNameAt(const CompileContext& context, int32_t at);
std::string RawTagNameAt(const CompileContext& context, int32_t at);

// An attribute's value as written from `at` up to its closing quote, as a person reads it.
std::string ValueAt(const CompileContext& context, int64_t at);

// A value as the English texts write it: "0x" and lower-case hexadecimal digits ("0x1e").
std::string HexText(uint32_t value);

}  // namespace zab
