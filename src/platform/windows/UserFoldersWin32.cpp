// The per-user folders on Windows: the settings in the roaming application data (%APPDATA%), which
// follows the user from desktop to desktop, and the backups of start-up images in the local
// application data (%LOCALAPPDATA%, %APPDATA% when that is missing), which stays on the machine.
// Where the variable is missing or not an absolute path, the shell's own answer is used.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

bool IsAbsolute(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) return true;
  return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

// `path` with "/" separators and no trailing one (a drive's root keeps it).
std::string Tidy(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 3 && path.back() == '/') path.pop_back();
  return path;
}

std::string FromEnvironment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  if (!value) return {};
  const std::string path = win::Narrow(std::wstring(value));
  return IsAbsolute(path) ? Tidy(path) : std::string();
}

std::string FromShell(int folder) {
  wchar_t buffer[MAX_PATH];
  if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
  const std::string path = win::Narrow(std::wstring(buffer));
  return IsAbsolute(path) ? Tidy(path) : std::string();
}

std::string Below(const std::string& base, const char* name) {
  if (base.empty()) return {};
  return base + (base.back() == '/' ? "" : "/") + name;
}

std::string RoamingData() {
  std::string base = FromEnvironment(L"APPDATA");
  return base.empty() ? FromShell(CSIDL_APPDATA) : base;
}

}  // namespace

std::string UserConfigFolder() { return Below(RoamingData(), "ZabCompiler"); }

std::string DataFolder() {
  std::string base = FromEnvironment(L"LOCALAPPDATA");
  if (base.empty()) base = FromShell(CSIDL_LOCAL_APPDATA);
  if (base.empty()) base = RoamingData();
  return Below(base, "ZabCompiler");
}

const char* UserConfigFolderHint() { return "%APPDATA%\\ZabCompiler"; }

const char* DataFolderMissing() { return "neither %LOCALAPPDATA% nor %APPDATA% gives a folder"; }

}  // namespace zab
