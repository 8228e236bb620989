// zabc decompile on arbitrary bytes: it either refuses, with the offset it stopped at inside the
// program, or keeps a source whose ZM4 text compiles (every conversion off) to exactly those
// bytes. With --keep-going the partial source stops where the refusal says, and still compiles.
// The bytes are decompiled from a copy of exactly their length, so that a read past them is caught.

#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Decompiler.h"

using namespace zab;
using namespace zab::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kImageBufferSize)) return 0;
  const int64_t length = static_cast<int64_t>(size);
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  std::memcpy(exact.get(), data, size);

  const Decompiled d = DecompileProgram(exact.get(), length, "FUZZ.BIN", false);
  if (d.whole()) {
    Check(d.end == length, "a whole source reaches the program's end");
    const TextCompile again = CompileText(d.zm4, CompileOptions{});
    Check(again.ok, "the source kept compiles");
    Check(again.image.size() == size && std::memcmp(again.image.data(), data, size) == 0,
          "the source kept compiles to the same bytes");
    return 0;
  }
  Check(!d.HasSource(), "a refusal writes nothing");
  Check(!d.refusal->args.empty(), "a refusal names the offset");
  Check(d.end >= 0 && d.end <= length, "the offset lies inside the program");

  const Decompiled partial = DecompileProgram(exact.get(), length, "FUZZ.BIN", true);
  Check(!partial.whole() && partial.HasSource(), "keep-going keeps the source up to the stop");
  Check(partial.end <= d.end, "keep-going stops no later than the refusal");
  Check(CompileText(partial.zm4, CompileOptions{}).ok, "the partial source compiles");
  return 0;
}
