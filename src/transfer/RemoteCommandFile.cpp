// The remote command file ADDON/REMOTE.LOG on the robot's card, and the remote directory that
// says where that card is.
#include <cstring>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "base/UserInterface.h"
#include "transfer/DirectRun.h"

namespace zab {
namespace {

// The record the robot's firmware looks for: FE FF, then 904 little-endian, then zeros.
constexpr uint8_t kRemoteCommandRecord[16] = {0xFE, 0xFF, 0x88, 0x03, 0, 0, 0, 0,
                                              0,    0,    0,    0,    0, 0, 0, 0};

// The card's root from a chosen REMOTE.LOG: drop the file name, then the folder it lies in,
// keeping the separator. A REMOTE.LOG that lies directly in the root leaves nothing.
std::string CardRootOf(const std::string& chosen) {
  const std::string folder = FolderOf(chosen);
  const size_t slash = LastSeparator(folder);
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

std::string RemoteCommandPath(const TransferContext& context) {
  return context.remoteDirectory + "ADDON/REMOTE.LOG";
}

Status WriteRemoteCommandFile(TransferContext& context) {
  // Written whole or not at all: the robot must never find half a command record on its card.
  const SystemStatus written = ReplaceWholeFile(RemoteCommandPath(context), kRemoteCommandRecord,
                                                sizeof kRemoteCommandRecord);
  if (written.ok()) return {};
  // The card already holds the new program; the user must know it will not start by itself.
  SystemError error = written.error();
  error.path = RemoteCommandPath(context);
  Diagnostic notWritten{
      MessageId::RemoteLogNotWritten, Icon::Warning, {FileReasonInMessage(error)}, std::nullopt};
  notWritten.reason = FileReasonInJapanese(error);
  return notWritten;
}

Status EnsureRemoteDirectory(TransferContext& context, bool alwaysAsk) {
  const std::string path = RemoteCommandPath(context);
  if (!alwaysAsk && FileExists(path)) return {};

  FileDialogRequest request;
  request.initialName = path;
  request.defaultExtension = "LOG";
  request.filters = {{std::string(MessageText(MessageId::FilterRemote)), "REMOTE.LOG"}};
  // A fresh card may not carry REMOTE.LOG yet; Direct run creates it.
  request.mustExist = false;
  const std::optional<std::string> chosen = context.ui->ChooseFile(request);
  if (!chosen) return Status::Cancelled();

  context.remoteDirectory = CardRootOf(*chosen);
  context.settings.Write(SettingKey::RemoteDirectory, context.remoteDirectory, context.ui);
  return {};
}

}  // namespace zab
