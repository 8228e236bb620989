#pragma once
// The record the compiler works on, in parts by how long they live: the whole run (port, settings,
// program folder), the loaded source text, one compile's scratch, the compiled image. The stores
// have fixed sizes and are allocated once. What only the layers above read lives in their own
// extensions of it (output/OutputContext.h, transfer/TransferContext.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Diagnostic.h"
#include "base/Settings.h"
#include "base/SourceLocation.h"
#include "base/UserFiles.h"
#include "compiler/CompileOptions.h"

namespace zab {

class UserInterface;

constexpr int32_t kSourceBufferSize = 16 * 1024 * 1024;  // 16 MiB of source text
constexpr int32_t kImageBufferSize = 1024 * 1024;        // 1 MiB of binary program
constexpr int32_t kAddressTableSize = 4096;
constexpr int32_t kCallTableSize = 512;
constexpr int32_t kNoPosition = -1;  // "none" for cursor and fileStart
constexpr int32_t kMaxWarnings = 100;

struct AddressEntry {
  int32_t sourceOffset;  // -1 marks a pending jump operand
  int32_t imageOffset;
  int32_t statementAt = kNoPosition;  // the tag that made the entry, for reports (file offset)
};

struct CallEntry {
  std::string name;  // the called file's name as written in the source (raw bytes)
  int32_t imageOffset = 0;
};

// The main program and every file it called, one after another in one store, as Load and the
// compile leave them. Lives from one Load to the next.
struct LoadedSource {
  std::unique_ptr<uint8_t[]> bytes;      // kSourceBufferSize bytes, or none
  int32_t length = 0;                    // the fill level
  int32_t mainLength = 0;                // the main program's own bytes at the start
  std::string mainPath;                  // the path recorded by Load; every compile starts from it
  std::string currentPath;               // the file the compile is in, for messages
  std::string currentOpened;             // that file as it was opened, for reports an editor reads
  std::string textPath;                  // the text source the main program was made from, if any
  std::vector<std::string> calledPaths;  // the files the last compile read for its calls
};

// What one compile works with and throws away: where it reads, the jump operands it has still to
// fill, the called files it has placed, and the options it was given.
struct CompileScratch {
  int32_t cursor = kNoPosition;
  int32_t fileStart = kNoPosition;
  int32_t lastFileSize = 0;
  // kAddressTableSize entries, allocated with the context and released only at the window's close.
  std::unique_ptr<AddressEntry[]> addressTable{new AddressEntry[kAddressTableSize]};
  int32_t addressCount = 0;
  std::optional<std::vector<CallEntry>> callTable;  // none until the first call by name
  std::vector<SourcePoint> callSites;  // the first <call> of each entry, for reports about it
  CompileOptions options;
  // What went wrong, in the order the person is to see it; the command on top shows it.
  std::vector<Diagnostic> diagnostics;
  // The tag of the statement being compiled (absolute offset), and what an encoder that gave up
  // on it said exactly, with the place (absolute) it is about.
  int32_t statementStart = kNoPosition;
  std::optional<EditorNote> failureNote;
  int32_t failureAt = kNoPosition;
  // What compiles but is surely not meant, in source order; past kMaxWarnings only counted.
  std::vector<Warning> warnings;
  int32_t warningsDropped = 0;
  // The lines of the file being compiled, found when its first place is reported (PointAt).
  SourceLines lines;

  int32_t CallCount() const { return callTable ? static_cast<int32_t>(callTable->size()) : 0; }
};

// The compiled binary program: what Write writes and Direct run sends.
struct ImageStore {
  std::unique_ptr<uint8_t[]> bytes;  // kImageBufferSize bytes, or none
  int32_t length = 0;
  bool unsaved = false;  // compiled and not yet written anywhere

  // An image byte, reading as zero outside [0, length).
  uint8_t At(int64_t pos) const { return (pos >= 0 && pos < length && bytes) ? bytes[pos] : 0; }
};

// Read from the settings at start-up and kept for the whole run.
struct RunFolders {
  std::string programDirectory;  // where called files are looked for first
};

struct CompileContext {
  // Names the settings file; all else starts empty but the AddressTable, as at window construction.
  explicit CompileContext(std::string settingsFilePath);
  // The settings file as LocateUserFiles found it.
  explicit CompileContext(const UserFiles& files);
  CompileContext(const CompileContext&) = delete;
  CompileContext& operator=(const CompileContext&) = delete;

  // The whole run: the port every question goes to (not owned), the settings file and the folders.
  UserInterface* ui = nullptr;
  SettingsFile settings;
  RunFolders run;

  LoadedSource source;     // from one Load to the next
  CompileScratch compile;  // one compile
  ImageStore image;        // from one compile to the next

  // Allocates the ImageBuffer if there is none yet (contents not cleared).
  void EnsureImageBuffer();
  // New main program: a fresh SourceBuffer, source.length 0.
  void NewSourceBuffer();
  // Releases every store of the compile, in the order the window's close expects.
  void ReleaseBuffers();

  // A source byte, reading as zero at and after the fill level (and outside the buffer).
  uint8_t SourceAt(int64_t pos) const {
    return (pos >= 0 && pos < source.length && source.bytes) ? source.bytes[pos] : 0;
  }
  // An image byte, reading as zero outside [0, image.length).
  uint8_t ImageAt(int64_t pos) const { return image.At(pos); }
};

}  // namespace zab
