#include "base/UserFiles.h"

#include "platform/Paths.h"
#include "platform/UserFolders.h"

namespace zab {
namespace {

constexpr char kSettingsName[] = "ZabCompiler.ini";

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  for (const std::string& f : folders) {
    if (f == folder) return;
  }
  folders.push_back(folder);
}

}  // namespace

UserFiles LocateUserFiles(const std::string& givenSettings, const std::string& executableFolder,
                          const std::string& userFolder) {
  UserFiles files;
  if (!givenSettings.empty()) {
    files.settingsPath = givenSettings;
    // A list kept beside a settings file named on purpose belongs to it.
    AddFolder(files.listFolders, FolderOf(givenSettings));
  } else {
    const std::string portable = JoinPath(executableFolder, kSettingsName);
    if (FileExists(portable) || userFolder.empty()) {
      // A copy carried on a stick keeps its settings with it; without a home folder there is
      // nowhere else to keep them.
      files.settingsPath = portable;
    } else {
      files.settingsPath = JoinPath(userFolder, kSettingsName);
      files.makeSettingsFolder = true;
    }
  }
  AddFolder(files.listFolders, executableFolder);
  if (!userFolder.empty()) AddFolder(files.listFolders, userFolder);
  return files;
}

UserFiles LocateUserFiles(const std::string& givenSettings) {
  return LocateUserFiles(givenSettings, ExecutableDirectory(), UserConfigFolder());
}

}  // namespace zab
