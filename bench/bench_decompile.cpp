// Decompiling a binary program of nearly 1 MiB, its check by compiling included, against compiling
// the source it gives. Each iteration times both back to back, so that the ratio ("x_compile") is
// taken under the same load; it is to stay at or below 2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "compiler/CompileContext.h"
#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Decompiler.h"

namespace zab::bench {
namespace {

// A source as long poses make them: mostly memory writes of 64 values, with blocks, waits, calc
// blocks and jumps back among them, up to nearly 1 MiB of program and within a file's 4096 places
// and a text source's 1024 named jumps.
std::string LargeSource() {
  std::mt19937 rng(23);
  std::string text;
  int blocks = 0;
  int places = 0;
  int jumps = 0;
  int64_t image = 0;
  std::vector<size_t> blockAt;
  char item[16];
  while (image < kImageBufferSize - 4096) {
    const uint32_t kind = rng() % 16;
    if (kind == 0 && places < 4000) {
      blockAt.push_back(text.size());
      text += "<medit><block name=\"B" + std::to_string(++blocks) + "\"></medit>\n";
      ++places;
    } else if (kind == 1 && places < 4000) {
      text += "<wait data=\"" + std::to_string(1 + rng() % 1000) + "\">\n";
      image += 3;
      ++places;
    } else if (kind == 2 && places < 4000) {
      text += "<calc><mem_r size=\"1\" adr=\"0x100\"/><const data=\"3\"/><eq/>";
      image += 11;
      if (!blockAt.empty() && jumps < 1000) {
        std::snprintf(item, sizeof item, "0x%08zX", blockAt[rng() % blockAt.size()]);
        text += "<jump adr=\"" + std::string(item) + "\"/>";
        image += 5;
        ++jumps;
      }
      text += "</calc>\n";
      ++places;
    } else {
      std::snprintf(item, sizeof item, "0x%04X", static_cast<unsigned>(0x100 + rng() % 0x800));
      text += "<mem_w size=\"2\" adr=\"" + std::string(item) + "\">";
      for (int v = 0; v < 64; ++v) {
        std::snprintf(item, sizeof item, "%s0x%04X",
                      v == 0        ? ""
                      : v % 16 == 0 ? ",\n"
                                    : ",",
                      static_cast<unsigned>(rng() & 0xFFFF));
        text += item;
      }
      text += "</mem_w>\n";
      image += 6 + 128;
    }
  }
  return text;
}

struct LargeProgram {
  std::vector<uint8_t> bytes;
  LargeProgram() {
    const TextCompile compiled = CompileText(LargeSource(), CompileOptions{});
    if (!compiled.ok) {
      std::fprintf(stderr, "the generated large program does not compile\n");
      std::exit(1);
    }
    bytes = compiled.image;
  }
};

const LargeProgram& Program() {
  static const LargeProgram program;
  return program;
}

void BM_DecompileOneMebibyte(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Program().bytes;
  double decompileSeconds = 0;
  double compileSeconds = 0;
  size_t textBytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const Decompiled d =
        DecompileProgram(bytes.data(), static_cast<int64_t>(bytes.size()), "LARGE.BIN", false);
    const double took = Seconds(start);
    decompileSeconds += took;
    if (!d.whole()) {
      state.SkipWithError("the large program is refused");
      break;
    }
    start = std::chrono::steady_clock::now();
    const TextCompile again = CompileText(d.zm4, CompileOptions{});
    compileSeconds += Seconds(start);
    if (!again.ok || again.image != bytes)
      state.SkipWithError("its source compiles to other bytes");
    textBytes = d.zm4.size();
    state.SetIterationTime(took);
  }
  state.counters["x_compile"] = decompileSeconds / compileSeconds;
  state.counters["image_bytes"] = static_cast<double>(bytes.size());
  state.counters["text_bytes"] = static_cast<double>(textBytes);
}
BENCHMARK(BM_DecompileOneMebibyte)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zab::bench
