/*
 * Implements the shared fuzz helpers: a cursor over the input that yields zero once used up, a
 * prompter whose every reply comes from its own reader, a per-process scratch folder wiped on each
 * call and at exit, whole-file I/O, and an aborting check. The prompter consumes one answer byte
 * per message whatever the buttons, so each question shifts later answers by the same amount.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "output/RecognitionPicker.h"

namespace zab::fuzz {

// Past the end it returns 0 without advancing, so short inputs never fail a read.
uint8_t ByteReader::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

uint16_t ByteReader::U16() {
  // Little-endian, low byte first; reading it into a local first fixes the order, which two calls
  // in one expression would leave unspecified. Bytes 34 12 give 0x1234.
  const uint16_t low = Byte();
  return static_cast<uint16_t>(low | (Byte() << 8));
}

std::string_view ByteReader::Until(std::string_view separator) {
  const std::string_view all(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
  const size_t at = all.find(separator);
  if (at == std::string_view::npos) {
    pos_ = size_;
    return all;
  }
  // The separator is consumed as well: on "ab\xff\xff\xffcd" with separator "\xff\xff\xff" this
  // returns "ab" and leaves the cursor at "cd".
  pos_ += at + separator.size();
  return all.substr(0, at);
}

std::string_view ByteReader::Take(size_t count) {
  count = std::min(count, size_ - pos_);
  const std::string_view part(reinterpret_cast<const char*>(data_) + pos_, count);
  pos_ += count;
  return part;
}

std::string_view ByteReader::Rest() {
  const std::string_view all(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
  pos_ = size_;
  return all;
}

Answer RandomUserInterface::ShowMessage(int number, const std::string&, Buttons buttons, Icon,
                                        const MessageExtras&) {
  ++boxes;
  lastNumber = number;
  // The byte is taken even for a plain OK box, so each message advances the answers equally.
  const uint8_t pick = answers_.Byte();
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return pick & 1 ? Answer::Cancel : Answer::Ok;
    case Buttons::YesNo: return pick & 1 ? Answer::No : Answer::Yes;
    case Buttons::YesNoCancel:
      // For example, pick 7 gives 7 % 3 == 1, so No.
      return pick % 3 == 0 ? Answer::Yes : pick % 3 == 1 ? Answer::No : Answer::Cancel;
  }
  return Answer::Cancel;
}

std::optional<std::string> RandomUserInterface::ChooseFile(const FileDialogRequest&) {
  return std::nullopt;  // no target reaches a file dialog on purpose; cancelling is always safe
}

bool RandomUserInterface::PickRecognitionWord(RecognitionWordRequest& picker) {
  picker.Open();
  // A few selections and typed numbers, then OK or Cancel, as a restless user would.
  for (int step = 0; step < 4; ++step) {
    const uint8_t what = answers_.Byte();
    if (what & 1) {
      const int count = static_cast<int>(picker.Items().size());
      // Yields an index from -1 to count-1, with -1 (no selection) as likely as each item; for
      // count 2 and value 5, 5 % 3 = 2 gives index 1.
      picker.Select(count == 0 ? -1 : static_cast<int>(answers_.U16() % (count + 1)) - 1);
    }
    if (what & 2) picker.SetFieldText(std::to_string(static_cast<int16_t>(answers_.U16())));
    if (what & 4) {
      if (picker.Accept()) return true;
    }
    if (what & 8) return false;
  }
  return false;
}

const std::string& FreshScratchFolder() {
  // Built once per process from the pid, so parallel fuzzer processes get distinct folders.
  static const std::string folder = [] {
    std::string base = std::filesystem::temp_directory_path().string() + "/zabfuzz-" +
                       std::to_string(static_cast<long>(getpid()));
    return base;
  }();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  // The exit handler is registered only on the first call, however many inputs run.
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(folder, e);
    });
    return true;
  }();
  (void)cleanup;
  return folder;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code e;
  return std::filesystem::exists(path, e);
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace zab::fuzz
