// Resolves block names in a random text source. A ZM4 file of known content stands beside it
// first: after the run it must be either that file untouched or a whole new one, and a run that
// reports failure must leave it untouched. A whole new one is the text with only block names
// replaced (see KeepsEverythingButNames).
//
// Input: 1 byte n and n bytes of answers, then the text source.

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "resolver/BlockNameResolver.h"

using namespace zab;
using namespace zab::fuzz;

namespace {

constexpr std::string_view kJump = "<jump adr=";

// "0x" and eight hexadecimal digits, or ten zeros (offset 0): what a resolved target looks like.
bool IsTarget(std::string_view t, uint32_t& value) {
  if (t.size() < 10) return false;
  if (t.substr(0, 10) == "0000000000") {
    value = 0;
    return true;
  }
  if (t.substr(0, 2) != "0x") return false;
  value = 0;
  for (char c : t.substr(2, 8)) {
    const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// What the resolver keeps: the ZM4 file is the text byte for byte, except that behind a
// "<jump adr=" and its quote a block name up to its closing quote may stand replaced by a
// ten-character target, which then points at a "<medit>" of the ZM4 file. (A name may itself hold
// "<" or "<jump adr=": it goes whole, so counting tags is no invariant.)
bool KeepsEverythingButNames(std::string_view text, std::string_view zm4) {
  size_t i = 0;
  size_t j = 0;
  while (j < zm4.size()) {
    if (zm4.substr(j, kJump.size() + 1) == text.substr(i, kJump.size() + 1) &&
        zm4.substr(j, kJump.size()) == kJump && j + kJump.size() + 1 <= zm4.size()) {
      i += kJump.size() + 1;
      j += kJump.size() + 1;
      uint32_t target = 0;
      if (IsTarget(zm4.substr(j), target) && j + 10 < zm4.size() && zm4[j + 10] == '"') {
        const size_t quote = text.find('"', i);
        if (quote == std::string_view::npos) return false;
        // A name replaced points at a block; a hexadecimal target left as the text had it need not.
        const bool asItStands = quote == i + 10 && text.substr(i, 10) == zm4.substr(j, 10);
        if (!asItStands && (target + 7 > zm4.size() || zm4.substr(target, 7) != "<medit>")) {
          return false;
        }
        i = quote;
        j += 10;
      }
      continue;
    }
    if (i >= text.size() || text[i] != zm4[j]) return false;
    ++i;
    ++j;
  }
  return i == text.size();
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

  RandomUserInterface ui(
      ByteReader(reinterpret_cast<const uint8_t*>(answers.data()), answers.size()));
  CompileContext context(folder + "/ZabCompiler.ini");
  context.ui = &ui;
  const bool ok = ResolveBlockNames(context, textPath).ok();

  const auto source = fuzz::ReadWholeFile(textPath);
  Check(source && *source == text, "the text source is never changed");
  const auto written = fuzz::ReadWholeFile(zm4Path);
  Check(written.has_value(), "the ZM4 file is never lost");
  if (!ok) {
    Check(*written == oldZm4, "a failed run leaves the old ZM4 file whole");
  } else {
    Check(KeepsEverythingButNames(text, *written),
          "a resolved file is the text with block names replaced by targets of blocks");
  }
  return 0;
}
