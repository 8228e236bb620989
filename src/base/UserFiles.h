#pragma once
// Where the tool keeps the files that belong to its user: the settings file ZabCompiler.ini and
// the folders searched for the recognition-word list Ninshiki.csv. The window and zabc both take
// them from LocateUserFiles, so that the two always agree.

#include <string>
#include <vector>

namespace zab {

struct UserFiles {
  std::string settingsPath;
  // The settings file's folder is the per-user one, made when the settings are first saved.
  bool makeSettingsFolder = false;
  // Searched in this order for Ninshiki.csv; empty: the settings file's folder alone.
  std::vector<std::string> listFolders;
};

// `givenSettings` (--settings) wins when not empty; else a ZabCompiler.ini beside the executable
// (a portable copy) if there is one; else ZabCompiler.ini in the per-user folder. Ninshiki.csv is
// looked for beside a given settings file first, then beside the executable, then in the
// per-user folder. Nothing is created.
UserFiles LocateUserFiles(const std::string& givenSettings, const std::string& executableFolder,
                          const std::string& userFolder);

// The same for the running executable and the user's own folder.
UserFiles LocateUserFiles(const std::string& givenSettings);

}  // namespace zab
