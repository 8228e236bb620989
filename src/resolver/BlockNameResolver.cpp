// Turns a text source whose jumps name their target blocks into a ZM4 file beside it: read the
// text, put placeholders where names stood, fill in the blocks' offsets, write the file whole.
#include "resolver/BlockNameResolver.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/MessageCatalogue.h"
#include "resolver/ResolverSteps.h"
#include "platform/Files.h"

namespace zab {
namespace {

// Offsets must fit the ten-character target form; the robot's sources are far smaller anyway.
constexpr size_t kLargestText = 0x7FFFFFFF;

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
  if (!ReadWholeFile(textPath, source, kLargestText) || source.empty()) {
    ShowMessage(ui, MessageId::TextNotRead, Buttons::Ok, Icon::Warning);
    return false;
  }
  const std::string zm4Path = Zm4PathFor(textPath);
  if (IsSameFile(textPath, zm4Path)) {
    ShowMessage(ui, MessageId::Zm4IsTextSource, Buttons::Ok, Icon::Error, {zm4Path});
    return false;
  }

  std::string output;
  std::vector<resolver::NamedJump> jumps;
  if (!resolver::ReplaceNamedTargets(ui, source, output, jumps)) return false;
  if (jumps.empty()) {
    ShowMessage(ui, MessageId::NoJumpInText, Buttons::Ok, Icon::Warning);
    return false;
  }
  if (!resolver::FillPlaceholders(ui, output, jumps)) return false;
  // The ZM4 file is either the old one or the whole new one, never half of it.
  int error = 0;
  if (ReplaceWholeFile(zm4Path, output, error) != WholeFileResult::Written) {
    ShowMessage(ui, MessageId::BinaryNotWrittenAt, Buttons::Ok, Icon::Error,
                {zm4Path, std::strerror(error)});
    return false;
  }

  ShowMessage(ui, MessageId::Zm4Written, Buttons::Ok, Icon::Information, {std::to_string(jumps.size())});
  return true;
}

}  // namespace zab
