#pragma once
// The AddressTable protocol of one source file: statement entries {source offset of the tag's
// "<", image offset of its code}, pending entries {-1, position of a jump operand that still
// holds a source offset}, and the lookup of the first entry at or after a source offset.

#include <cstdint>
#include <optional>

#include "compiler/CompileContext.h"

namespace zab {

constexpr int32_t kPendingEntry = -1;

// Appends {sourceOffset, imageOffset}; records message 114 and returns false when the table is full
// (the table is left as it was). `statementAt` (absolute) is the tag reports name for the entry;
// kNoPosition: the statement being compiled.
[[nodiscard]] bool AddAddressEntry(CompileContext& context, int32_t sourceOffset,
                                   int32_t imageOffset, int32_t statementAt = kNoPosition);

// The current statement's entry: {cursor - fileStart, image.length}.
[[nodiscard]] bool RecordStatementAddress(CompileContext& context);

// The imageOffset of the first entry, in table order, whose sourceOffset >= value.
std::optional<int32_t> LookupSourceOffset(const CompileContext& context, int32_t value);

// End of a file: every pending operand gets the image offset of the first statement at or after
// the source offset it holds. Records message 113 and returns false for one that has none.
[[nodiscard]] bool ResolvePendingEntries(CompileContext& context);

}  // namespace zab
