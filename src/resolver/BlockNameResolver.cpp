// Turns a text source whose jumps name their target blocks into a ZM4 file beside it: read the
// text, put placeholders where names stood, fill in the blocks' offsets, write the file whole.
#include "resolver/BlockNameResolver.h"

#include <cstring>

#include "base/MessageCatalogue.h"
#include "platform/FileIdentity.h"
#include "platform/Files.h"
#include "resolver/ResolverSteps.h"

namespace zab {
namespace {

// Offsets must fit the ten-character target form; the robot's sources are far smaller anyway.
constexpr size_t kLargestText = 0x7FFFFFFF;

}  // namespace

int64_t Resolution::SourceOffsetOf(int64_t zm4Offset) const {
  int64_t shift = 0;  // source minus ZM4 offset behind the targets passed so far
  for (const ReplacedTarget& t : replaced) {
    const auto at = static_cast<int64_t>(t.zm4);
    if (zm4Offset < at) break;
    if (zm4Offset < at + static_cast<int64_t>(resolver::kPlaceholderLength)) {
      return static_cast<int64_t>(t.source);
    }
    shift = static_cast<int64_t>(t.source + t.sourceLength) -
            static_cast<int64_t>(t.zm4 + resolver::kPlaceholderLength);
  }
  return zm4Offset + shift;
}

Resolution ResolveText(UserInterface& ui, const std::string& textPath, ResolveInto into) {
  Resolution r;
  const SystemResult<std::string> read = ReadWholeFile(textPath, kLargestText);
  if (!read.ok() || read->empty()) {
    r.status = Diagnostic{MessageId::TextNotRead, Icon::Warning, {}, std::nullopt};
    return r;
  }
  const std::string& source = *read;
  // The text source must survive its conversion: a ZM4 file that would be the text file itself
  // (the text was given a .ZM4 name, or the two names lead to one file) is refused.
  r.zm4Path = Zm4PathFor(textPath);
  if (IsSameFile(textPath, r.zm4Path)) {
    r.status = Diagnostic{MessageId::Zm4IsTextSource, Icon::Error, {r.zm4Path}, std::nullopt};
    return r;
  }

  std::string output;
  std::vector<resolver::NamedJump> jumps;
  r.status = resolver::ReplaceNamedTargets(ui, source, output, jumps);
  if (r.status.ok() && jumps.empty()) {
    r.status = Diagnostic{MessageId::NoJumpInText, Icon::Warning, {}, std::nullopt};
  }
  if (r.status.ok()) r.status = resolver::FillPlaceholders(output, jumps);
  if (!r.status.ok()) {
    r.status.InFile(textPath, source);
    return r;
  }
  for (const resolver::NamedJump& jump : jumps) {
    r.replaced.push_back({jump.placeholder, jump.source, jump.name.size()});
  }
  if (into == ResolveInto::Memory) {
    r.jumps = jumps.size();
    r.zm4Text = std::move(output);
    r.sourceText = std::move(source);
    return r;
  }
  // The ZM4 file is either the old one or the whole new one, never half of it.
  if (SystemStatus written = ReplaceWholeFile(r.zm4Path, output); !written.ok()) {
    Diagnostic notWritten{MessageId::BinaryNotWrittenAt,
                          Icon::Error,
                          {r.zm4Path, written.error().Text()},
                          std::nullopt};
    notWritten.reason = FileReasonInJapanese(written.error());
    r.status = notWritten;
    return r;
  }
  r.jumps = jumps.size();
  return r;
}

Status ResolveBlockNames(CompileContext& context, const std::string& textPath) {
  const Resolution r = ResolveText(*context.ui, textPath);
  if (!r.status.ok()) return r.status;
  ShowMessage(*context.ui, MessageId::Zm4Written, Buttons::Ok, Icon::Information,
              {std::to_string(r.jumps)});
  return {};
}

}  // namespace zab
