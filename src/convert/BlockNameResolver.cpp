// Turns a text source whose jumps name their target blocks into a ZM4 file beside it: read the
// text, put placeholders where names stood, fill in the blocks' offsets, write the file whole.
#include "convert/BlockNameResolver.h"

#include <filesystem>
#include <system_error>

#include "base/MessageCatalogue.h"
#include "convert/ResolverSteps.h"

namespace zab {
namespace {

// The text source must survive its conversion: a ZM4 file that would be the text file itself
// (the text was given a .ZM4 name, or the two names lead to one file) is refused.
bool IsSameFile(const std::string& textPath, const std::string& zm4Path) {
  std::error_code ec;
  return textPath == zm4Path || std::filesystem::equivalent(textPath, zm4Path, ec);
}

}  // namespace

bool ResolveBlockNames(CompileContext& context, const std::string& textPath) {
  if (context.ui == nullptr) return false;
  UserInterface& ui = *context.ui;

  std::string source;
  if (!convert::ReadWholeFile(textPath, source)) {
    ShowMessage(ui, MessageId::TextNotRead, Buttons::Ok, Icon::Warning);
    return false;
  }
  const std::string zm4Path = Zm4PathFor(textPath);
  if (IsSameFile(textPath, zm4Path)) {
    ShowMessage(ui, MessageId::Zm4IsTextSource, Buttons::Ok, Icon::Error, {zm4Path});
    return false;
  }

  std::string output;
  std::vector<convert::NamedJump> jumps;
  if (!convert::ReplaceNamedTargets(ui, source, output, jumps)) return false;
  if (jumps.empty()) {
    ShowMessage(ui, MessageId::NoJumpInText, Buttons::Ok, Icon::Warning);
    return false;
  }
  if (!convert::FillPlaceholders(ui, output, jumps)) return false;
  if (!convert::ReplaceFileWhole(ui, zm4Path, output)) return false;

  ShowMessage(ui, MessageId::Zm4Written, Buttons::Ok, Icon::Information, {std::to_string(jumps.size())});
  return true;
}

}  // namespace zab
