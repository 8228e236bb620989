#include "output/DestinationCheck.h"

#include "base/MessageCatalogue.h"
#include "compiler/DisplayPath.h"
#include "output/ImageWriter.h"
#include "platform/FileIdentity.h"
#include "platform/FileReasons.h"

namespace zab {
namespace {

// The program's own files: writing the image over one of them would replace the program by its
// binary.
bool IsSourceOfImage(const CompileContext& context, const std::string& path) {
  if (IsSameFile(path, context.source.mainPath) || IsSameFile(path, context.source.textPath)) {
    return true;
  }
  for (const std::string& called : context.source.calledPaths) {
    if (IsSameFile(path, called)) return true;
  }
  return false;
}

}  // namespace

Status DestinationAllowed(const CompileContext& context, const std::string& path) {
  if (IsSourceOfImage(context, path)) {
    return Diagnostic{MessageId::DestinationIsSource, Icon::Error, {DisplayPath(context, path)},
                      std::nullopt};
  }
  if (const int refusal = WriteRefusal(path); refusal != 0) {
    return Diagnostic{MessageId::BinaryNotWrittenReason, Icon::Warning,
                      {path + " (" + FileErrorText(path, refusal) + ")"}, std::nullopt};
  }
  // A stand-alone file is made under a temporary name in its folder: a folder that is missing or
  // may not be written fails it as that step would (message 108), also in a dry run, which stops
  // before that step.
  if (!IsStartupImagePath(path)) {
    if (const int refusal = CreateRefusal(path); refusal != 0) {
      return Diagnostic{MessageId::BinaryNotWritten, Icon::Warning, {}, std::nullopt,
                        FileReason(path, refusal)};
    }
  }
  return {};
}

}  // namespace zab
