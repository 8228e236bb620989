// Writes a converted file so that a failure never leaves half of it behind: the bytes go to a
// temporary file in the same folder, which is renamed over the old file only once it is complete.
#include <cstring>

#include "base/MessageCatalogue.h"
#include "convert/ResolverSteps.h"
#include "platform/Files.h"

namespace zab::convert {
namespace {

bool ShowWriteFailure(UserInterface& ui, const std::string& path, int error) {
  ShowMessage(ui, MessageId::BinaryNotWrittenAt, Buttons::Ok, Icon::Error,
              {path, std::strerror(error)});
  return false;
}

}  // namespace

bool ReplaceFileWhole(UserInterface& ui, const std::string& path, std::string_view bytes) {
  int error = 0;
  if (ReplaceWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error) ==
      WholeFileResult::Written) {
    return true;
  }
  return ShowWriteFailure(ui, path, error);
}

}  // namespace zab::convert
