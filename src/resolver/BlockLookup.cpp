// Second pass of the resolver: each listed name is looked up among the "<block name=" tags of the
// output text, and the offset of the "<medit>" that opens that block goes into the placeholder.
#include <algorithm>

#include "base/MessageCatalogue.h"
#include "resolver/ResolverSteps.h"
#include "platform/CodePage.h"

namespace zab::resolver {
namespace {

constexpr std::string_view kBlockName = "<block name=";
constexpr std::string_view kBlockStart = "<medit>";

// The name begins one character past "<block name=" (the opening quote, skipped unread).
constexpr size_t kNameSkip = kBlockName.size() + 1;

// A block's "<medit>" begins at most this many characters before its "<block name=".
constexpr size_t kBlockReach = 16;

enum class Look { Done, Failed };

SourcePoint AtName(const NamedJump& jump) { return {"", int64_t(jump.source)}; }

// Looks `jump.name` up over every "<block name=" of the text; `found` tells whether a block of
// that name was met before the look ended.
Look LookUp(std::string& output, size_t end, const NamedJump& jump, bool& found, Status& status) {
  found = false;
  const std::string_view text(output);
  for (size_t tag = FindBefore(text, end, 0, kBlockName); tag != std::string_view::npos;
       tag = FindBefore(text, end, tag + 1, kBlockName)) {
    // Every tag must belong to a block, whatever its name: a stray one means the text was not
    // laid out as blocks and no offset taken from it can be trusted.
    const size_t reachStart = tag > kBlockReach ? tag - kBlockReach : 0;
    const size_t block = FindBefore(text, end, reachStart, kBlockStart);
    if (block == std::string_view::npos || block > tag) return Look::Failed;

    const size_t name = tag + kNameSkip;
    const size_t close = name + jump.name.size();
    if (close >= end || text[close] != '"') continue;  // loop2 is not loop
    if (text.substr(name, jump.name.size()) != jump.name) continue;

    if (found) {
      status = Diagnostic{
          MessageId::BlockNameDuplicated, Icon::Error, {Cp932ToUtf8(jump.name)}, AtName(jump)};
      return Look::Failed;
    }
    const std::string target = FormatTarget(block);
    std::copy(target.begin(), target.end(), output.begin() + jump.placeholder);
    found = true;
  }
  return Look::Done;
}

}  // namespace

Status FillPlaceholders(std::string& output, const std::vector<NamedJump>& jumps) {
  // Placeholders hold no zero byte, so filling them in never moves where searches end.
  const size_t end = SearchEnd(output);
  for (const NamedJump& jump : jumps) {
    bool found = false;
    Status status;
    const Look look = LookUp(output, end, jump, found, status);
    const Diagnostic wrong{MessageId::TextProgramWrong, Icon::Error, {}, AtName(jump)};
    if (!found) {
      Status missing(Diagnostic{
          MessageId::BlockNameMissing, Icon::Error, {Cp932ToUtf8(jump.name)}, AtName(jump)});
      missing.Then(wrong);
      return missing;
    }
    if (look == Look::Failed) {
      if (status.ok()) return wrong;
      status.Then(wrong);
      return status;
    }
  }
  return {};
}

}  // namespace zab::resolver
