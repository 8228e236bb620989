/*
 * Gives the tests temporary folders, whole-file reads and writes, and a way to run a program with
 * its output and errors captured. TempDir makes a new, uniquely named folder under the system's
 * temporary folder and removes it with its contents when it is destroyed. RunCommand and
 * RunCommandIn each make one of their own to hold the captured streams. Paths pass through FsPath
 * and FsText, so callers work with std::string paths on both platforms.
 */
#include "support/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Paths.h"

namespace zab::test {

TempDir::TempDir() {
#ifdef _WIN32
  std::random_device seed;
  std::mt19937 pick(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // A random name is tried up to 100 times; create_directory returns false for a name that already
  // exists, so the folder kept is one made here.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate = base / ("zabtest-" + std::to_string(pick()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) path_ = FsText(candidate);
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
#else
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/zabtest-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable,
  // NUL-terminated buffer, which is why the name is copied into a vector.
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
#endif
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back first, because a test may have left the folder read-only,
  // which would keep remove_all from deleting inside it; errors are ignored so the destructor
  // never throws.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FsPath(path_), ec);
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode with truncation leaves exactly text in the file, with no line-ending translation.
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Bytes ReadBytes(const std::string& path) {
  std::string t = ReadText(path);
  return Bytes(t.begin(), t.end());
}

bool Exists(const std::string& path) { return std::filesystem::exists(FsPath(path)); }

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FsPath(folder))) {
    names.insert(FsText(e.path().filename()));
  }
  return names;
}

#ifdef _WIN32
// Quoted as the C runtime's argument parser reads it back (backslashes doubled before a quote).
std::string ShellQuote(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// The program is started directly (no shell), its output and errors going to files and its
// input from the null device.
int RunCommandIn(const std::string& folder, const std::string& commandLine, std::string* out,
                 std::string* err) {
  TempDir dir;
  // The handles are inheritable so the child can use them as its standard streams; CreateProcessW
  // is told to inherit them with TRUE.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileW(FsPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE outFile = open(dir.File("out"), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE errFile = open(dir.File("err"), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify the command line buffer, so it gets a writable copy.
  std::wstring line = FsPath(commandLine).wstring();
  const std::wstring where = FsPath(folder).wstring();
  // status keeps -1 when the process cannot be started, and the return maps that to -1.
  DWORD status = static_cast<DWORD>(-1);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : where.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The files are closed before being read back, so they are complete.
  CloseHandle(outFile);
  CloseHandle(errFile);
  CloseHandle(nul);
  if (out) *out = ReadText(dir.File("out"));
  if (err) *err = ReadText(dir.File("err"));
  return status == static_cast<DWORD>(-1) ? -1 : static_cast<int>(status);
}

int RunCommand(const std::string& commandLine, std::string* out, std::string* err) {
  return RunCommandIn("", commandLine, out, err);
}
#else
std::string ShellQuote(const std::string& arg) {
  // Inside single quotes the shell takes everything literally, so a quote is closed, escaped and
  // reopened: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

int RunCommand(const std::string& commandLine, std::string* out, std::string* err) {
  TempDir dir;
  // The redirections are appended at the end, so with RunCommandIn's "cd … && command" they apply
  // to the command only.
  std::string full = commandLine + " >" + ShellQuote(dir.File("out")) + " 2>" +
                     ShellQuote(dir.File("err")) + " </dev/null";
  int status = std::system(full.c_str());
  if (out) *out = ReadText(dir.File("out"));
  if (err) *err = ReadText(dir.File("err"));
  if (status == -1) return -1;
  // std::system returns a wait status; a program ended by a signal gives -1 instead of an exit
  // code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCommandIn(const std::string& folder, const std::string& commandLine, std::string* out,
                 std::string* err) {
  // The folder changes only in the shell, so the test's own working folder stays as it was; if cd
  // fails the command does not run.
  return RunCommand("cd " + ShellQuote(folder) + " && " + commandLine, out, err);
}
#endif

// Pieces are appended in order, e.g. Concat({{0x81}, LE32(x)}) gives five bytes.
Bytes Concat(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const Bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace zab::test
