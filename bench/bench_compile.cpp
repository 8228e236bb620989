// Compile time of the largest program set against the floor of one memchr pass over the same
// bytes. Each iteration times both, back to back, so that the ratio ("x_floor") is taken under
// the same load; the report's median over repetitions is the figure we track.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchSupport.h"
#include "ProgramSetGenerator.h"
#include "compiler/CompileContext.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"

namespace zab::bench {
namespace {

struct LoadedSet {
  QuietUserInterface ui;
  CompileOptions options;
  CompileContext context{ScratchFolder() + "/ZabCompiler.ini"};
  ProgramSet files;

  LoadedSet() {
    files = WriteProgramSet(ScratchFolder());
    context.ui = &ui;
    context.run.programDirectory = ScratchFolder();
    // Every option that changes the code on: the LED and face conversions, the torque, both waits.
    options.moveLedAddresses = options.limitServoTorque = options.rewriteFaceTests = true;
    options.callWait = options.startWaitCheck = true;
    options.servoTorque = 80;
    options.startWaitTime = 30;
    const Status loaded = LoadMainProgram(context, files.mainPath);
    const CompileResult compiled = loaded.ok() ? CompileProgram(context, options) : CompileResult{};
    if (!compiled.ok) {
      const Diagnostic& d = loaded.ok() ? compiled.diagnostics.back() : loaded.failure();
      std::fprintf(stderr, "the generated program set does not compile (message %d: %s)\n",
                   d.Number(), d.Text().c_str());
      std::exit(1);
    }
  }
};

LoadedSet& Set() {
  static LoadedSet set;
  return set;
}

// One pass over every byte of the loaded text, looking for a byte the text does not hold.
const void* MemchrPass(const CompileContext& context) {
  return std::memchr(context.source.bytes.get(), 0x01, static_cast<size_t>(context.source.length));
}

void BM_CompileLargestProgramSet(benchmark::State& state) {
  LoadedSet& set = Set();
  double compileSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(MemchrPass(set.context));
    floorSeconds += Seconds(start);

    start = std::chrono::steady_clock::now();
    const bool ok = CompileProgram(set.context, set.options).ok;
    const double took = Seconds(start);
    compileSeconds += took;
    if (!ok) state.SkipWithError("compile failed");
    state.SetIterationTime(took);
  }
  state.counters["x_floor"] = compileSeconds / floorSeconds;
  state.counters["text_bytes"] = static_cast<double>(set.context.source.length);
  state.counters["image_bytes"] = static_cast<double>(set.context.image.length);
  state.counters["files"] = static_cast<double>(set.context.compile.CallCount() + 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * set.context.source.length);
}
BENCHMARK(BM_CompileLargestProgramSet)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MemchrFloor(benchmark::State& state) {
  LoadedSet& set = Set();
  for (auto _ : state) benchmark::DoNotOptimize(MemchrPass(set.context));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * set.context.source.length);
}
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zab::bench
