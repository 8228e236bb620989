#include "output/DestinationCheck.h"

#include "base/MessageCatalogue.h"
#include "compiler/DisplayPath.h"
#include "output/ImageWriter.h"
#include "output/StartupPatch.h"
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
    return Diagnostic{
        MessageId::DestinationIsSource, Icon::Error, {DisplayPath(context, path)}, std::nullopt};
  }
  if (SystemStatus writable = CheckWritable(path); !writable.ok()) {
    return WriteFailure(writable.error());
  }
  // A stand-alone file is made under a temporary name in its folder: a folder that is missing or
  // may not be written fails it as that step would (message 108), also in a dry run, which stops
  // before that step.
  if (!IsStartupImagePath(path)) {
    if (SystemStatus creatable = CheckCreatable(path); !creatable.ok()) {
      return WriteFailure(creatable.error());
    }
  }
  return {};
}

}  // namespace zab
