#pragma once
// What every fuzz target shares: a byte reader over the fuzzer's input, a prompter that answers
// from it, a private scratch folder, and a check that aborts with a readable line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/UserInterface.h"

namespace zab::fuzz {

// Takes values off the front of the input; reads as zero once the input is used up.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte();
  uint16_t U16();
  bool Bit() { return Byte() & 1; }
  // Up to the next occurrence of `separator` (consumed) or the end of the input.
  std::string_view Until(std::string_view separator);
  std::string_view Rest();
  // The next `count` bytes, or fewer at the end of the input.
  std::string_view Take(size_t count);
  size_t left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Answers every question from a reader of its own (a separate slice of the input, so that the
// answers do not shift the program text). Messages with an OK button are simply acknowledged.
class RandomUserInterface : public UserInterface {
 public:
  explicit RandomUserInterface(ByteReader answers) : answers_(answers) {}
  Answer ShowMessage(int number, const std::string& text, Buttons buttons, Icon icon,
                     const MessageExtras& extras) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool PickRecognitionWord(RecognitionWordRequest& picker) override;

  int boxes = 0;
  int lastNumber = 0;

 private:
  ByteReader answers_;
};

// A folder of this process's own, emptied at every call (fuzzers run inputs one at a time).
const std::string& FreshScratchFolder();

void WriteWholeFile(const std::string& path, std::string_view bytes);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

// Aborts (a crash libFuzzer records) when `condition` does not hold.
void Check(bool condition, const char* what);

}  // namespace zab::fuzz
