// A compile that warns against the same compile without warnings, as zabc runs it: load the main
// program, compile it and its called files, and print the editor-readable report of every
// warning (to a stream that keeps nothing). The two program sets are the largest the compiler
// takes, alike but for 100 misspelt tags in the second one. Each iteration times both, back to
// back, so that the ratio ("x_clean", of wall-clock times; "x_clean_cpu", of the processor time,
// which a loaded machine disturbs less) is taken under the same load; a report costs no more than
// the places it names, so the figure stays near 1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>

#include "BenchSupport.h"
#include "ProgramSetGenerator.h"
#include "base/SourceLocation.h"
#include "compiler/CompileContext.h"
#include "compiler/Compiler.h"
#include "compiler/SourceLoader.h"

namespace zab::bench {
namespace {

constexpr int kWarnings = 100;

// Takes every byte and keeps none: the terminal's cost is not what is measured.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct ReportedSet {
  QuietUserInterface ui;
  CompileOptions options;
  CompileContext context{ScratchFolder() + "/ZabCompiler.ini"};
  std::string folder;
  ProgramSet files;

  explicit ReportedSet(int misspeltTags)
      : folder(ScratchFolder() + "/report" + std::to_string(misspeltTags)) {
    std::filesystem::create_directories(folder);
    ProgramSetShape shape;
    shape.misspeltTags = misspeltTags;
    files = WriteProgramSet(folder, shape);
    context.ui = &ui;
    context.run.programDirectory = folder;
  }
};

ReportedSet& Clean() {
  static ReportedSet set(0);
  return set;
}
ReportedSet& Warned() {
  static ReportedSet set(kWarnings);
  return set;
}

// What zabc compile does up to its report: the main program loaded afresh, the compile, and each
// warning's report as PrintWarnings prints it. The number of warnings, or -1 when the set does
// not compile.
int CompileAndReport(ReportedSet& set, std::ostream& out) {
  if (!LoadMainProgram(set.context, set.files.mainPath).ok()) return -1;
  const CompileResult compiled = CompileProgram(set.context, set.options);
  if (!compiled.ok) return -1;
  for (const Warning& w : compiled.warnings) {
    out << FormatEditorReport(w.where, "warning", w.note.Text());
  }
  out << std::flush;
  return static_cast<int>(compiled.warnings.size()) + compiled.warningsDropped;
}

void Check(int warnings, int expected, benchmark::State& state) {
  if (warnings == expected) return;
  std::fprintf(stderr, "the generated program set gave %d warnings, not %d\n", warnings, expected);
  state.SkipWithError("unexpected warnings");
}

void BM_CompileAndReportNoWarnings(benchmark::State& state) {
  ReportedSet& set = Clean();
  NullBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int warnings = CompileAndReport(set, out);
    state.SetIterationTime(Seconds(start));
    Check(warnings, 0, state);
  }
  state.counters["text_bytes"] = static_cast<double>(set.context.source.length);
}
BENCHMARK(BM_CompileAndReportNoWarnings)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompileAndReport100Warnings(benchmark::State& state) {
  ReportedSet& clean = Clean();
  ReportedSet& warned = Warned();
  NullBuffer discard;
  std::ostream out(&discard);
  double cleanSeconds = 0;
  double warnedSeconds = 0;
  std::clock_t cleanClock = 0;
  std::clock_t warnedClock = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::clock_t clockStart = std::clock();
    Check(CompileAndReport(clean, out), 0, state);
    cleanClock += std::clock() - clockStart;
    cleanSeconds += Seconds(start);

    start = std::chrono::steady_clock::now();
    clockStart = std::clock();
    const int warnings = CompileAndReport(warned, out);
    warnedClock += std::clock() - clockStart;
    const double took = Seconds(start);
    warnedSeconds += took;
    state.SetIterationTime(took);
    Check(warnings, kWarnings, state);
  }
  state.counters["x_clean"] = warnedSeconds / cleanSeconds;
  state.counters["x_clean_cpu"] =
      static_cast<double>(warnedClock) / static_cast<double>(cleanClock > 0 ? cleanClock : 1);
  state.counters["text_bytes"] = static_cast<double>(warned.context.source.length);
}
BENCHMARK(BM_CompileAndReport100Warnings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zab::bench
