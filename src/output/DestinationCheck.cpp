#include "output/DestinationCheck.h"

#include <cstring>

#include "compiler/DisplayPath.h"
#include "platform/FileIdentity.h"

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
                      {path + " (" + std::strerror(refusal) + ")"}, std::nullopt};
  }
  return {};
}

}  // namespace zab
