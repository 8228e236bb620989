#pragma once
// The steps of the block-name resolver, each in a file of its own. Only the resolver and its tests
// use these; the rest of the tool calls ResolveBlockNames (BlockNameResolver.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Diagnostic.h"
#include "base/UserInterface.h"

namespace zab::resolver {

// One jump whose target named a block: the name (raw bytes) and where its ten-character
// placeholder stands in the output text.
struct NamedJump {
  std::string name;
  size_t placeholder = 0;
  size_t source = 0;  // where the name stands in the text source
};

// Most named jumps one text source may hold.
constexpr size_t kNamedJumpMax = 1024;

// Every rewritten target is exactly this long, so filling it in moves nothing.
constexpr size_t kPlaceholderLength = 10;
constexpr std::string_view kPlaceholder = "0x00000000";

// Where searches in `text` end: its first zero byte, or its length.
size_t SearchEnd(std::string_view text);

// The first `marker` that begins at or after `from` and lies wholly before `end`; npos if none.
size_t FindBefore(std::string_view text, size_t end, size_t from, std::string_view marker);

// A block's offset as the robot's source format writes it: "0x" and eight lower-case hexadecimal
// digits, except offset 0, which is ten zeros (it reads back as decimal 0). Always ten characters
// for offsets below 2^32.
std::string FormatTarget(size_t offset);

// First pass: copies `source` into `output` with every named jump target replaced by a
// placeholder and lists those jumps. Asks message 121 for hexadecimal targets until one Yes makes
// every later target a name. Fails with 125, or 122 and 125, pointing at the jump.
Status ReplaceNamedTargets(UserInterface& ui, std::string_view source, std::string& output,
                           std::vector<NamedJump>& jumps);

// Second pass: writes into each placeholder the offset of the "<medit>" that opens the block of
// that name. Fails with 123 or 124, then 125, pointing at the jump's name in the text source
// (125 alone when a "<block name=" stands outside any block after the name was found).
Status FillPlaceholders(std::string& output, const std::vector<NamedJump>& jumps);

}  // namespace zab::resolver
