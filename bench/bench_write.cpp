// Writes into an 8 MiB STARTUP.BIN against the floor of reading the same file whole and writing
// it whole to a new file, flushed to disk as the writer flushes:
// - LookupDispatch plus the write of a 1 MiB program, appended (the heaviest road), no backup;
// - a small program written for a word, backup included, as `zabc write` makes it: the floor of
//   that one is a durable copy of the image (dd conv=fsync), which its backup is already.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "output/ImageWriter.h"
#include "output/OutputContext.h"
#include "output/RecognitionPicker.h"
#include "output/StartupBackups.h"
#include "platform/ByteOrder.h"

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
  OutputContext context{ScratchFolder() + "/w/ZabCompiler.ini"};
  std::vector<uint8_t> startup = StartupImage();
  std::string path = ScratchFolder() + "/w/STARTUP.BIN";
  std::string copyPath = ScratchFolder() + "/w/COPY.BIN";

  WriteSetup() {
    std::filesystem::create_directories(ScratchFolder() + "/w");
    context.ui = &ui;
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
        .write(reinterpret_cast<const char*>(startup.data()),
               static_cast<std::streamsize>(startup.size()));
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

// --- A small program for a word, backup included -------------------------------------------

// The word given for this run only, as `zabc write --word 23` gives it: the settings file is not
// written.
class WordForThisRun : public QuietUserInterface {
 public:
  bool PickRecognitionWord(RecognitionWordRequest& picker) override {
    picker.OpenWithoutLoading();
    picker.SetFieldText(std::to_string(kWord));
    picker.KeepAsPreset(false);
    return picker.Accept();
  }
};

// Wall-clock and CPU time (user and system, of the whole process) of one measured step.
struct Took {
  double wall = 0;
  double cpu = 0;
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Step>
Took Measure(Step&& step) {
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  step();
  return {Seconds(start), ProcessCpuSeconds() - cpu};
}

// A new file holding `bytes`, flushed, so that neither measured step meets the other's dirty pages.
bool WriteFresh(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::remove(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// What `dd if=FROM of=TO bs=8M conv=fsync` does to a file that is not there yet: a buffer of the
// file's size, the file read into it whole, written whole to the new file, flushed.
bool DurableCopy(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kStartupSize]);
  size_t got = 0;
  while (got < kStartupSize) {
    const ssize_t n = ::read(in, buffer.get() + got, kStartupSize - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(in);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const bool ok = got == kStartupSize &&
                  ::write(out, buffer.get(), got) == static_cast<ssize_t>(got) && ::fsync(out) == 0;
  return ::close(out) == 0 && ok;
}

struct BackupSetup {
  WordForThisRun ui;
  std::string folder = ScratchFolder() + "/backup-write";
  std::string path = folder + "/card/STARTUP.BIN";
  std::string copyPath = folder + "/COPY.BIN";
  std::string backups = folder + "/data/ZabCompiler/backups";
  std::vector<uint8_t> startup = StartupImage();
  OutputContext context{folder + "/ZabCompiler.ini"};

  BackupSetup() {
    std::filesystem::create_directories(folder + "/card");
    // Backups go to the scratch folder, never to the user's own.
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    // The word's area already has a header with room for the program: it goes in place.
    Put32(startup, 0x31005, 64);
    context.ui = &ui;
    context.EnsureImageBuffer();
    // A memory write of four bytes and a return, 11 bytes.
    const uint8_t program[] = {0x90, 0x80, 0x0A, 0x00, 0x00, 4, 1, 2, 3, 4, 0x83};
    std::memcpy(context.image.bytes.get(), program, sizeof program);
    context.image.length = static_cast<int32_t>(sizeof program);
  }
};

void BM_SmallWriteWithBackupInto8MiBStartup(benchmark::State& state) {
  static BackupSetup s;
  Took write, copy;
  bool copyFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    // The backups folder stays, as it does between two writes of a user's; its backups go.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(s.backups, ignored)) {
      std::filesystem::remove(entry.path(), ignored);
    }
    std::filesystem::remove(s.copyPath);
    if (!WriteFresh(s.path, s.startup)) state.SkipWithError("the image could not be made");
    state.ResumeTiming();

    auto durableCopy = [&] {
      if (!DurableCopy(s.path, s.copyPath)) state.SkipWithError("durable copy failed");
    };
    std::string backup;
    auto writeWithBackup = [&] {
      WriteRequest request;
      BackUpAroundWrite(request, &backup);
      if (!WriteImage(s.path, s.context, 0, request).ok()) {
        state.SkipWithError(("write failed: " + s.ui.lastText).c_str());
      }
    };
    // Each goes first every other time, so that neither always meets what the other left behind.
    Took c, w;
    if (copyFirst) {
      c = Measure(durableCopy);
      w = Measure(writeWithBackup);
    } else {
      w = Measure(writeWithBackup);
      c = Measure(durableCopy);
    }
    copyFirst = !copyFirst;
    if (backup.empty()) state.SkipWithError("no backup was made");
    copy.wall += c.wall;
    copy.cpu += c.cpu;
    write.wall += w.wall;
    write.cpu += w.cpu;
    state.SetIterationTime(w.wall);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy.wall / n * 1e3;
  state.counters["copy_cpu_ms"] = copy.cpu / n * 1e3;
  state.counters["write_cpu_ms"] = write.cpu / n * 1e3;
  // The write (backup included) in durable copies of the same file, wall clock and CPU.
  state.counters["x_copy"] = write.wall / copy.wall;
  state.counters["x_copy_cpu"] = write.cpu / copy.cpu;
}
BENCHMARK(BM_SmallWriteWithBackupInto8MiBStartup)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zab::bench
