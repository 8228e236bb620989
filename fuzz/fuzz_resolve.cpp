// Resolves block names in a random text source. A ZM4 file of known content stands beside it
// first: after the run it must be either that file untouched or a whole new one, and a run that
// reports failure must leave it untouched.
//
// Input: 1 byte n and n bytes of answers, then the text source.

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "resolver/BlockNameResolver.h"

using namespace zab;
using namespace zab::fuzz;

namespace {

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const size_t answerCount = in.Byte();
  std::string answers;
  for (size_t i = 0; i < answerCount && in.left() > 0; ++i) answers.push_back(char(in.Byte()));
  const std::string_view text = in.Rest();

  const std::string& folder = FreshScratchFolder();
  const std::string textPath = folder + "/prog.txt";
  const std::string zm4Path = Zm4PathFor(textPath);
  Check(zm4Path == folder + "/prog.ZM4", "the ZM4 file sits beside the text");
  const std::string oldZm4 = "<medit>old</medit>\n";
  WriteWholeFile(textPath, text);
  WriteWholeFile(zm4Path, oldZm4);

  RandomUserInterface ui(ByteReader(reinterpret_cast<const uint8_t*>(answers.data()),
                                    answers.size()));
  CompileContext context(folder + "/ZabCompiler.ini");
  context.ui = &ui;
  const bool ok = ResolveBlockNames(context, textPath);

  const auto source = ReadWholeFile(textPath);
  Check(source && *source == text, "the text source is never changed");
  const auto written = ReadWholeFile(zm4Path);
  Check(written.has_value(), "the ZM4 file is never lost");
  if (!ok) {
    Check(*written == oldZm4, "a failed run leaves the old ZM4 file whole");
  } else {
    // Only jump targets are rewritten: every tag and every block is still there.
    Check(Count(*written, "<") == Count(text, "<"),
          "a resolved file keeps every tag");
    Check(Count(*written, "<medit>") == Count(text, "<medit>"), "a resolved file keeps every block");
  }
  return 0;
}
