// Decompile as a property over generated programs: what the compiler makes of any source comes
// back from its decompiled source byte for byte, the text source resolves to exactly the ZM4 text
// decompile keeps beside it, and the programs of generated start-up images either come back or
// are refused with a reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Decompiler.h"
#include "compiler/InstructionWalk.h"
#include "output/DispatchLookup.h"
#include "output/ProgramExtract.h"
#include "resolver/BlockNameResolver.h"
#include "support/ScriptedUserInterface.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

std::string Hex8(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A source of every statement kind: blocks, waits of every form (and of none), waits on memory,
// lists, file commands, calc blocks with every operand and operator, calls of files and of fixed
// places, returns, and jumps forward and back to blocks, to the file's end and beyond the text.
// Jump targets are written as ten-character placeholders and filled in once every block stands.
class SourceGenerator {
 public:
  explicit SourceGenerator(uint32_t seed) : rng_(seed) {}

  std::string File(int statements, bool callsFiles) {
    text_.clear();
    blocks_.clear();
    jumps_.clear();
    for (int s = 0; s < statements; ++s) Statement(callsFiles);
    if (Pick(2) == 0) Block();  // a block at the end: a jump there lands on the last OP_RETURN
    if (blocks_.empty()) Block();
    for (const size_t at : jumps_) {
      const uint32_t target = Pick(8) == 0 ? 0x7F000000u + Pick(0x1000)
                                           : static_cast<uint32_t>(blocks_[Pick(blocks_.size())]);
      text_.replace(at, 10, Hex8(target));
    }
    return text_;
  }

 private:
  uint32_t Pick(size_t n) { return static_cast<uint32_t>(rng_() % n); }
  void Block() {
    blocks_.push_back(text_.size());
    text_ += "<medit><block name=\"B" + std::to_string(blocks_.size()) + "\"></medit>\n";
  }
  void Target(const char* close) {
    text_ += "<jump adr=\"";
    jumps_.push_back(text_.size());
    text_ += "0x00000000";
    text_ += close;
  }
  void Statement(bool callsFiles) {
    static const int32_t kWaits[] = {0, 1, 30, 255, 256, 65535, 65536, 2000000000, -5};
    static const char* const kOps[] = {"<add/>", "<sub/>", "<mul/>", "<div/>", "<mod/>",
                                       "<and/>", "<or/>",  "<xor/>", "<not/>", "<eq/>",
                                       "<ne/>",  "<gt/>",  "<ge/>",  "<lt/>",  "<le/>"};
    static const char kSizes[] = {'1', '2', '4', '8'};
    switch (Pick(12)) {
      case 0: Block(); break;
      case 1: text_ += "<wait data=\"" + std::to_string(kWaits[Pick(9)]) + "\">\n"; break;
      case 2: text_ += "<wait size=\"1\" adr=\"" + Hex8(Pick(0x10000)) + "\">\n"; break;
      case 3: {
        const int values = static_cast<int>(Pick(65));
        text_ += "<mem_w size=\"2\" adr=\"" + Hex8(Pick(0x10000)) + "\">";
        for (int v = 0; v < values; ++v) {
          char item[8];
          std::snprintf(item, sizeof item, "0x%04X", Pick(0x10000));
          text_ += (v == 0 ? "" : v % 8 == 0 ? ",\n" : ",") + std::string(item);
        }
        text_ += "</mem_w>\n";
        break;
      }
      case 4: {
        const char* tags[] = {"fread", "fwrite"};
        const std::string name = "F" + std::to_string(Pick(1000)) + ".DAT";
        if (Pick(3) == 0) {
          text_ += "<play filename=\"" + name + "\">\n";
        } else {
          text_ += std::string("<") + tags[Pick(2)] + " filename=\"" + name + "\" adr=\"" +
                   Hex8(Pick(0x10000)) + "\">\n";
        }
        break;
      }
      case 5:
      case 6: {
        text_ += "<calc>";
        const int tags = 1 + static_cast<int>(Pick(8));
        for (int t = 0; t < tags; ++t) {
          switch (Pick(5)) {
            case 0: text_ += kOps[Pick(15)]; break;
            case 1:
              text_ += std::string("<mem_r size=\"") + kSizes[Pick(4)] + "\" adr=\"" +
                       Hex8(Pick(0x10000)) + "\"/>";
              break;
            case 2:
              text_ += std::string("<mem_w size=\"") + kSizes[Pick(4)] + "\" adr=\"" +
                       Hex8(Pick(0x10000)) + "\"/>";
              break;
            case 3:
              text_ += "<const data=\"" + std::to_string(static_cast<int32_t>(rng_())) + "\"/>";
              break;
            default: Target("\"/>"); break;
          }
        }
        text_ += "</calc>\n";
        break;
      }
      case 7:
        if (callsFiles && Pick(2) == 0) {
          text_ += "<call filename=\"SUB" + std::to_string(1 + Pick(2)) + ".ZM4\">\n";
        } else {
          // Fixed places at or above the most called files there can be: never taken for one.
          text_ += "<call adr=\"" + Hex8(0x200 + Pick(0x100000)) + "\">\n";
        }
        break;
      case 8: text_ += "<return>\n"; break;
      default: Target("\">\n"); break;
    }
  }

  std::mt19937 rng_;
  std::string text_;
  std::vector<size_t> blocks_;
  std::vector<size_t> jumps_;
};

// The text source through the block-name resolver, its jumps to fixed places kept as written.
std::string Resolved(const TempDir& dir, const std::string& text, size_t fixedQuestions) {
  const std::string path = dir.File("MAIN.TXT");
  WriteFile(path, text);
  ScriptedUserInterface ui;
  for (size_t q = 0; q < fixedQuestions; ++q) ui.answers.push_back(Answer::No);
  const Resolution r = ResolveText(ui, path, ResolveInto::Memory);
  // A source without a jump to a block is its own ZM4 text (the resolver has nothing to do, 126).
  if (!r.status.ok() && r.status.failure().id == MessageId::NoJumpInText) return text;
  EXPECT_TRUE(r.status.ok()) << MessageNumber(r.status.failure().id);
  return r.status.ok() ? r.zm4Text : text;
}

size_t FixedJumps(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("<jump adr=\"0x"); at != std::string::npos;
       at = text.find("<jump adr=\"0x", at + 1)) {
    ++count;
  }
  return count;
}

TEST(DecompileProperty, CompiledProgramsComeBackByteForByte) {
  TempDir dir;
  int compiled = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SourceGenerator gen(seed);
    const bool callsFiles = seed % 3 == 0;
    if (callsFiles) {
      WriteFile(dir.File("SUB1.ZM4"), gen.File(4, false));
      WriteFile(dir.File("SUB2.ZM4"), gen.File(6, false));
    }
    const std::string source = gen.File(1 + static_cast<int>(seed % 40), callsFiles);
    const TextCompile first = CompileText(source, CompileOptions{}, "MAIN.ZM4", dir.path());
    if (!first.ok) continue;  // e.g. a jump into a called file's own text past its end
    ++compiled;
    const Decompiled d = DecompileProgram(first.image.data(),
                                          static_cast<int64_t>(first.image.size()), "P.BIN", false);
    ASSERT_TRUE(d.whole()) << "seed " << seed << ": " << MessageText(d.refusal->id, d.refusal->args)
                           << "\n"
                           << source;
    const TextCompile again = CompileText(d.zm4, CompileOptions{});
    ASSERT_TRUE(again.ok) << "seed " << seed;
    ASSERT_EQ(again.image, first.image) << "seed " << seed << "\n" << d.text;
    if (seed % 10 == 0) {
      ASSERT_EQ(Resolved(dir, d.text, FixedJumps(d.text)), d.zm4) << "seed " << seed;
    }
  }
  EXPECT_GT(compiled, 200);
}

// The writer's relocation by hand: every target below the program's length moves by the base.
Bytes Relocated(Bytes program, uint32_t base) {
  for (const Instruction& ins :
       WalkInstructions(program.data(), static_cast<int64_t>(program.size()))) {
    if (ins.CutOff()) break;
    if (!HasTarget(ins.op)) continue;
    const int32_t target = ins.Operand32();
    if (target >= 0 && target < static_cast<int32_t>(program.size())) {
      const Bytes moved = LE32(static_cast<uint32_t>(target) + base);
      std::copy(moved.begin(), moved.end(), program.begin() + ins.offset + 1);
    }
  }
  return program;
}

TEST(DecompileProperty, StartupImageProgramsComeBackOrAreRefusedWithAReason) {
  TempDir dir;
  std::mt19937 rng(7);
  int whole = 0;
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    Bytes program;
    if (seed % 4 == 0) {
      // Bytes no compiler chose: refused with a reason, or given back exactly.
      program.resize(1 + rng() % 40);
      for (uint8_t& b : program) b = static_cast<uint8_t>(rng());
      program.push_back(0x83);
    } else {
      SourceGenerator gen(1000 + seed);
      const TextCompile c = CompileText(gen.File(1 + static_cast<int>(seed % 30), false),
                                        CompileOptions{}, "MAIN.ZM4", dir.path());
      if (!c.ok) continue;
      program = c.image;
    }
    const uint32_t area = 0x31000;
    StartupImageBuilder b(0x31000 + 9 + program.size() + 64);
    b.Pattern(0x28100, 300, 0x28200)
        .Call(0x28200, area)
        .Header(area, static_cast<uint32_t>(program.size() + 32));
    b.Put(area + 9, Relocated(program, area + 9));
    const std::optional<DispatchSlot> slot = FindDispatchSlot(b.bytes(), 300);
    ASSERT_TRUE(slot) << seed;
    const Extraction extracted = ExtractProgram(b.bytes(), *slot);
    if (!extracted.status.ok()) continue;  // nothing but zeros
    const Bytes& bytes = extracted.program.bytes;
    const Decompiled d =
        DecompileProgram(bytes.data(), static_cast<int64_t>(bytes.size()), "W.BIN", false);
    if (!d.whole()) {
      EXPECT_FALSE(d.refusal->args.empty()) << seed;
      EXPECT_FALSE(d.HasSource()) << seed;
      continue;
    }
    ++whole;
    const TextCompile again = CompileText(d.zm4, CompileOptions{});
    ASSERT_TRUE(again.ok) << seed;
    ASSERT_EQ(again.image, bytes) << seed << "\n" << d.text;
  }
  EXPECT_GT(whole, 60);
}

}  // namespace
}  // namespace zab
