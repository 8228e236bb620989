// What ZabCompiler.exe carries besides its code: the version of the project in its VERSIONINFO,
// a manifest asking for visual styles (Common Controls 6), per-monitor DPI awareness and long
// paths, and the wide (W) system functions only for everything the window calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/Version.h"
#include "platform/windows/Wide.h"

namespace zab::test {
namespace {

using win::Widen;

// ZabCompiler.exe mapped as an image for reading, not for running.
class ExecutableImage {
 public:
  ExecutableImage()
      : module_(LoadLibraryExW(Widen(ZAB_WIN32_EXE).c_str(), nullptr,
                               LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ExecutableImage() {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module() const { return module_; }
  const BYTE* base() const {
    return reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module_) & ~ULONG_PTR{3});
  }

  // "DLL!Function" for every function imported by name.
  std::vector<std::string> Imports() const {
    std::vector<std::string> names;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base() + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base() + dir.VirtualAddress);
         entry->Name != 0; ++entry) {
      const std::string dll = reinterpret_cast<const char*>(base() + entry->Name);
      const DWORD table = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
      for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base() + table);
           thunk->u1.AddressOfData != 0; ++thunk) {
        if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
        const auto* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base() + thunk->u1.AddressOfData);
        names.push_back(dll + "!" + reinterpret_cast<const char*>(byName->Name));
      }
    }
    return names;
  }

 private:
  HMODULE module_;
};

TEST(ZabCompilerExecutable, CarriesTheVersionAndAManifestForStylesDpiAndLongPaths) {
  ExecutableImage image;
  ASSERT_NE(image.module(), nullptr);
  const HRSRC found = FindResourceW(image.module(), MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(found, nullptr);
  const std::string manifest(
      static_cast<const char*>(LockResource(LoadResource(image.module(), found))),
      SizeofResource(image.module(), found));
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>",
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
        "</longPathAware>"}) {
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  }

  const std::wstring path = Widen(ZAB_WIN32_EXE);
  DWORD ignored = 0;
  std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  wchar_t* version = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041104b0\\ProductVersion",
                             reinterpret_cast<void**>(&version), &length));
  EXPECT_EQ(win::Narrow(std::wstring(version)), kVersion);
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string dotted = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                             std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                             std::to_string(HIWORD(fixed->dwProductVersionLS));
  EXPECT_EQ(dotted, kVersion);
}

TEST(ZabCompilerExecutable, TheWindowCallsOnlyTheWideFormsOfTheSystemFunctions) {
  ExecutableImage image;
  ASSERT_NE(image.module(), nullptr);
  const std::vector<std::string> imports = image.Imports();
  ASSERT_FALSE(imports.empty());
  bool userInterface = false;
  for (const std::string& name : imports) {
    // The libraries of windows, dialogs, the shell and COM: the window's own calls. (The C and
    // threads runtimes name a few kernel objects with A forms; those take no text of ours.)
    for (const char* dll : {"USER32.dll!", "SHELL32.dll!", "COMCTL32.dll!", "ole32.dll!",
                            "COMDLG32.dll!", "GDI32.dll!"}) {
      if (name.rfind(dll, 0) != 0) continue;
      userInterface = true;
      EXPECT_NE(name.back(), 'A') << name;
    }
  }
  EXPECT_TRUE(userInterface);
}

}  // namespace
}  // namespace zab::test
