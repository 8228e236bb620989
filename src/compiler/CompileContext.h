#pragma once
// The one record every command works on: the loaded source text, the compiled image, the two
// tables the compiler fills, the options, the paths, and what the dispatch lookup leaves for the
// image writer. The stores have fixed sizes and are allocated once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "compiler/CompileOptions.h"

namespace zab {

class UserInterface;

constexpr int32_t kSourceBufferSize = 16 * 1024 * 1024;  // 16 MiB of source text
constexpr int32_t kImageBufferSize = 1024 * 1024;        // 1 MiB of binary program
constexpr int32_t kAddressTableSize = 4096;
constexpr int32_t kCallTableSize = 512;
constexpr int32_t kRecognitionWordMax = 324;
constexpr int32_t kNoPosition = -1;  // "none" for cursor and fileStart

struct AddressEntry {
  int32_t sourceOffset;  // -1 marks a pending jump operand
  int32_t imageOffset;
};

struct CallEntry {
  std::string name;  // the called file's name as written in the source (raw bytes)
  int32_t imageOffset = 0;
};

struct RecognitionWord {
  std::string word;  // raw bytes of the list file (code page 932)
  int16_t number = 0;
};


struct CompileContext {
  // Names the settings file; every other field starts empty, as at window construction.
  explicit CompileContext(std::string settingsFilePath);
  CompileContext(const CompileContext&) = delete;
  CompileContext& operator=(const CompileContext&) = delete;

  // The port every question goes to (not owned).
  UserInterface* ui = nullptr;

  SettingsFile settings;
  bool imageUnsaved = false;
  std::string remoteDirectory;
  std::string programDirectory;
  bool flashAir = false;

  std::unique_ptr<uint8_t[]> sourceBuffer;  // kSourceBufferSize bytes, or none
  std::unique_ptr<uint8_t[]> imageBuffer;   // kImageBufferSize bytes, or none
  int32_t cursor = kNoPosition;
  int32_t fileStart = kNoPosition;
  std::unique_ptr<AddressEntry[]> addressTable;  // kAddressTableSize entries
  int32_t addressCount = 0;
  std::optional<std::vector<CallEntry>> callTable;  // none until the first call by name
  int32_t callCount = 0;
  int32_t sourceLength = 0;
  int32_t mainLength = 0;
  int32_t imageLength = 0;
  CompileOptions options;
  int32_t lastFileSize = 0;
  int32_t replacedOffset = 0;
  int32_t replacedSize = 0;
  bool replaceInPlace = false;
  std::string currentSourcePath;
  std::string mainProgramPath;  // the path recorded by Load; every compile starts from it
  std::optional<std::vector<RecognitionWord>> recognitionWords;  // none until Ninshiki.csv loads
  int32_t recognitionCount = 0;

  // Start-up step: the AddressTable is allocated and the CallTable set to none.
  void AllocateAddressTable();
  // Allocates the ImageBuffer if there is none yet (contents not cleared).
  void EnsureImageBuffer();
  // New main program: a fresh SourceBuffer, sourceLength 0.
  void NewSourceBuffer();
  // Releases every store, in the order the window's close expects.
  void ReleaseBuffers();

  // A source byte, reading as zero at and after the fill level (and outside the buffer).
  uint8_t SourceAt(int64_t pos) const {
    return (pos >= 0 && pos < sourceLength && sourceBuffer) ? sourceBuffer[pos] : 0;
  }
  // An image byte, reading as zero outside [0, imageLength).
  uint8_t ImageAt(int64_t pos) const {
    return (pos >= 0 && pos < imageLength && imageBuffer) ? imageBuffer[pos] : 0;
  }
};

// Little-endian helpers used wherever images and start-up files are read or patched.
inline int32_t ReadLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline void WriteLE32(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace zab
