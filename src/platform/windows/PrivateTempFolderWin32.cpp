// A private temporary folder on Windows: CreateDirectoryW fails on a name that exists, so a folder
// made is ours alone; its access list, protected from the temporary folder's and passed on to
// everything made inside, lets in the current user only.
#include "platform/PrivateTempFolder.h"

#include <windows.h>
#include <sddl.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/Paths.h"
#include "platform/windows/Wide.h"

namespace zab {
namespace {

// "Full access for the current user, nobody else, inherited by files and folders made inside";
// empty when the user cannot be told (the folder then takes the temporary folder's settings,
// which are the user's own for the usual per-user temporary folder).
std::wstring OwnerOnlyDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size ? size : 1);
  std::wstring descriptor;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    LPWSTR sid = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      descriptor = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
      LocalFree(sid);
    }
  }
  CloseHandle(token);
  return descriptor;
}

}  // namespace

PrivateTempFolder::PrivateTempFolder(const std::string& parent, const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string base = parent;
  if (!base.empty() && !IsPathSeparator(base.back())) base += '/';
  base += prefix;

  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::wstring text = OwnerOnlyDescriptor();
  if (!text.empty() && ConvertStringSecurityDescriptorToSecurityDescriptorW(
                           text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    attributes.lpSecurityDescriptor = descriptor;
  }
  std::random_device seed;
  std::mt19937 pick(seed());
  error_ = SystemError{EEXIST, parent, true};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % 36];
    if (CreateDirectoryW(win::Widen(name).c_str(), &attributes)) {
      path_ = name + "/";
      break;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      error_ = win::LastError(parent, true);
      break;
    }
  }
  if (descriptor) LocalFree(descriptor);
}

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;  // nothing more can be done about a folder that stays
  std::filesystem::remove_all(FsPath(path_), ignored);
}

}  // namespace zab
