// ZabCompiler.exe: the window on Windows. `ZabCompiler.exe [--settings FILE] [FILE]` opens FILE as
// Load would. The settings are a ZabCompiler.ini beside the executable when there is one (a
// portable copy), else the user's own in %APPDATA%\ZabCompiler, as zabc.exe finds them.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/UserFiles.h"
#include "platform/windows/Wide.h"
#include "win32/MainDialog.h"
#include "win32/NativeDialogs.h"

namespace {

std::wstring FullPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  full.resize(got);
  return full;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                                      ICC_LINK_CLASS | ICC_DATE_CLASSES |
                                                      ICC_USEREX_CLASSES | ICC_COOL_CLASSES};
  InitCommonControlsEx(&controls);
  // The file dialogs are COM objects of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring settings;
  std::vector<std::wstring> files;
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--settings" && i + 1 < argc) {
      settings = FullPath(argv[++i]);
    } else {
      files.push_back(arg);
    }
  }
  if (argv) LocalFree(argv);
  if (files.size() > 1) {
    zab::win32::ShowMessageBox(
        nullptr, {"ZabCompiler [--settings FILE] [FILE]", zab::Buttons::Ok, zab::Icon::Error, {}});
    return 2;
  }

  zab::win32::MainDialog window(zab::LocateUserFiles(zab::win::Narrow(settings)));
  if (!window.Create(show)) return 1;
  if (!files.empty()) {
    // A full path, as the Load dialog gives, so that the remembered path means the same later.
    window.OpenFile(zab::win::Narrow(FullPath(files.front())));
  }
  window.Run();
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
