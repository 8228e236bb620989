// First pass of the resolver: every jump whose target names a block gets a ten-character
// placeholder in the output text, and the name is listed for the second pass.
#include <algorithm>

#include "base/MessageCatalogue.h"
#include "resolver/ResolverSteps.h"
#include "platform/CodePage.h"

namespace zab::resolver {
namespace {

constexpr std::string_view kJumpTarget = "<jump adr=";

// The target of a jump begins one character past "<jump adr=": that character is the opening
// quote and is skipped unread.
constexpr size_t kTargetSkip = kJumpTarget.size() + 1;

// Message 125, pointing at `offset` of the text source.
Diagnostic WrongProgram(size_t offset) {
  return {MessageId::TextProgramWrong, Icon::Error, {}, SourcePoint{"", int64_t(offset)}};
}

}  // namespace

Status ReplaceNamedTargets(UserInterface& ui, std::string_view source, std::string& output,
                           std::vector<NamedJump>& jumps) {
  output.clear();
  jumps.clear();
  const size_t end = SearchEnd(source);
  size_t copied = 0;        // source up to here is in the output already
  size_t from = 0;          // the next jump is looked for from here
  bool hexAsNames = false;  // after one Yes, hexadecimal targets are names too

  for (;;) {
    const size_t jump = FindBefore(source, end, from, kJumpTarget);
    if (jump == std::string_view::npos) break;
    const size_t target = jump + kTargetSkip;

    if (!hexAsNames && target + 2 <= end && source.substr(target, 2) == "0x") {
      // Show what there is of the ten characters a target would take.
      const size_t shown = std::min(kPlaceholderLength, end - target);
      const Answer answer =
          Ask(ui, MessageId::HexTargetAsBlockName, {Cp932ToUtf8(source.substr(target, shown))});
      if (answer == Answer::Yes) {
        hexAsNames = true;
        from = jump;  // this same jump again, now as a name
        continue;
      }
      if (answer == Answer::No) {
        from = target;  // left as it stands; copied with the text around it
        continue;
      }
      return WrongProgram(target);
    }

    if (jumps.size() >= kNamedJumpMax) {
      Status tooMany(Diagnostic{
          MessageId::TooManyJumpFixes, Icon::Warning, {}, SourcePoint{"", int64_t(target)}});
      tooMany.Then(WrongProgram(target));
      return tooMany;
    }
    const size_t quote = FindBefore(source, end, target, "\"");
    if (quote == std::string_view::npos) return WrongProgram(target);

    output.append(source.substr(copied, target - copied));
    jumps.push_back({std::string(source.substr(target, quote - target)), output.size(), target});
    output.append(kPlaceholder);
    // Go on after the name: a "<jump adr=" written inside a name is part of that name, and the
    // closing quote with what follows is copied with the next piece.
    copied = quote;
    from = quote;
  }

  if (!jumps.empty()) output.append(source.substr(copied));
  return {};
}

}  // namespace zab::resolver
