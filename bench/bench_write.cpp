// LookupDispatch plus the write of a 1 MiB program into an 8 MiB STARTUP.BIN (appended, the
// heaviest road), against the floor of reading the same file whole and writing it whole to a new
// file, flushed to disk as the writer flushes. Each iteration starts from the same file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchSupport.h"
#include "compiler/CompileContext.h"
#include "output/ImageWriter.h"
#include "output/RecognitionPicker.h"

namespace zab::bench {
namespace {

constexpr size_t kStartupSize = 8 * 1024 * 1024;
constexpr uint32_t kWord = 23;

class PickingUserInterface : public QuietUserInterface {
 public:
  bool PickRecognitionWord(RecognitionWordRequest& picker) override {
    picker.Open();
    return picker.Accept();  // the preset word
  }
};

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// 8 MiB with the dispatch for word 23 calling a small program area at 0x31000.
std::vector<uint8_t> StartupImage() {
  std::vector<uint8_t> b(kStartupSize, 0xEE);
  std::fill(b.begin() + 0x28000, b.begin() + 0x30000, 0);
  const size_t p = 0x28100;  // "constant 23, subtract, equal, jump if" to the chain at 0x28200
  b[p - 8] = 0xC4;
  Put32(b, p - 7, kWord);
  b[p - 3] = 0xD1;
  b[p - 2] = 0xD9;
  b[p - 1] = 0xE0;
  Put32(b, p, 0x28200);
  b[0x28200 + 10] = 0x82;  // the dispatch call
  Put32(b, 0x28200 + 11, 0x31000);
  b[0x31000] = 0x81;  // the old program's area: header with 8 bytes of room
  Put32(b, 0x31001, 0x31009);
  Put32(b, 0x31005, 8);
  return b;
}

struct WriteSetup {
  PickingUserInterface ui;
  CompileContext context{ScratchFolder() + "/w/ZabCompiler.ini"};
  std::vector<uint8_t> startup = StartupImage();
  std::string path = ScratchFolder() + "/w/STARTUP.BIN";
  std::string copyPath = ScratchFolder() + "/w/COPY.BIN";

  WriteSetup() {
    std::filesystem::create_directories(ScratchFolder() + "/w");
    context.ui = &ui;
    context.AllocateAddressTable();
    FillImage();
  }
  // Close to 1 MiB of program with as many jumps as the writer relocates (4096 at most): blocks
  // of a jump to the next block and a 250-byte memory write, then a return.
  void FillImage() {
    context.EnsureImageBuffer();
    uint8_t* image = context.image.bytes.get();
    constexpr int32_t kBlock = 5 + 6 + 250;
    int32_t at = 0;
    for (int block = 0; block < 4000 && at + kBlock + 1 <= kImageBufferSize; ++block) {
      image[at] = 0x81;  // OP_JUMP to the next block
      WriteLE32(image + at + 1, at + kBlock);
      image[at + 5] = 0x90;  // OP_MEM_WRITE 0x0A80, 250 bytes
      WriteLE32(image + at + 6, 0x0A80);
      image[at + 10] = 250;
      std::memset(image + at + 11, block & 0xFF, 250);
      at += kBlock;
    }
    image[at++] = 0x83;
    context.image.length = at;
  }
  void Restore() const {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(startup.data()), static_cast<std::streamsize>(startup.size()));
  }
};

WriteSetup& Setup() {
  static WriteSetup setup;
  return setup;
}

// Reads the file whole and writes it whole to another file, flushed.
bool PlainCopy(const std::string& from, const std::string& to, std::vector<uint8_t>& buffer) {
  const int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  const ssize_t got = ::read(in, buffer.data(), buffer.size());
  ::close(in);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || got <= 0) return false;
  const bool ok = ::write(out, buffer.data(), static_cast<size_t>(got)) == got && ::fsync(out) == 0;
  ::close(out);
  return ok;
}

void BM_LookupAndAppendInto8MiBStartup(benchmark::State& state) {
  WriteSetup& s = Setup();
  std::vector<uint8_t> buffer(kStartupSize + 1);
  double writeSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    s.Restore();
    auto start = std::chrono::steady_clock::now();
    if (!PlainCopy(s.path, s.copyPath, buffer)) state.SkipWithError("plain copy failed");
    floorSeconds += Seconds(start);

    start = std::chrono::steady_clock::now();
    const bool ok = WriteImage(s.path, s.context, 0).ok();
    const double took = Seconds(start);
    writeSeconds += took;
    if (!ok) state.SkipWithError(("write failed: " + s.ui.lastText).c_str());
    state.SetIterationTime(took);
  }
  state.counters["x_floor"] = writeSeconds / floorSeconds;
  state.counters["image_bytes"] = static_cast<double>(s.context.image.length);
}
BENCHMARK(BM_LookupAndAppendInto8MiBStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zab::bench
