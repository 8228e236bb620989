#include "compiler/Decompiler.h"

#include <algorithm>
#include <vector>

#include "base/EditorTexts.h"
#include "compiler/CompileContext.h"
#include "compiler/CompileOptions.h"
#include "compiler/CompileText.h"
#include "compiler/Encoders.h"
#include "compiler/InstructionWalk.h"
#include "platform/ByteOrder.h"

namespace zab {
namespace {

// What the compiler takes from one source: a <mem_w> writes at most 128 data bytes, a file holds
// at most kAddressTableSize places, the resolver fills at most 1024 named jumps, and a compile
// takes at most kSourceBufferSize bytes of text.
constexpr int kMemWriteMax = 128;
constexpr size_t kNamedJumpMax = 1024;
// Every named target becomes ten characters in the ZM4 text.
constexpr int64_t kResolvedTarget = 10;
// The file commands' memory writes: the name, the data address, the command byte.
constexpr int32_t kDataAddressCount = 4;
constexpr uint8_t kReadByte = 1;
constexpr uint8_t kWriteByte = 2;
constexpr uint8_t kPlayByte = 1;
constexpr int kFileNameMax = 126;
// Values in one line of a <mem_w> list.
constexpr int kItemsPerLine = 16;

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, uint32_t value) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  out += "0x";
  while (n > 0) out += digits[--n];
}

std::string BlockName(int64_t offset) {
  std::string digits;
  AppendHex(digits, static_cast<uint32_t>(offset));
  digits.erase(0, 2);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "L" + digits;
}

// A number as the listing writes it.
std::string ListingHex(int64_t value) {
  std::string out;
  AppendHex(out, static_cast<uint32_t>(value));
  return out;
}

Diagnostic Refusal(MessageId id, int64_t offset, std::vector<std::string> more = {}) {
  std::vector<std::string> args{ListingHex(offset)};
  for (std::string& m : more) args.push_back(std::move(m));
  return Diagnostic{id, Icon::Error, std::move(args), std::nullopt};
}

// A file name the file command's tag can carry: no quote or angle bracket (they end the name or
// the tag), no control byte, no zero (it ends the name), no "adr=" (the address is looked for
// from the name on), at most 126 bytes.
bool IsFileName(const uint8_t* name, int length) {
  if (length > kFileNameMax) return false;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = name[i];
    if (b < 0x20 || b == 0x7F || b == '"' || b == '<' || b == '>') return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(name), static_cast<size_t>(length));
  return text.find("adr=") == std::string_view::npos;
}

enum class FileCommand { None, Read, Write, Play };

// Programs are at most 1 MiB: an offset fits 32 bits, and a step stays small in memory.
struct Step {
  int32_t offset;
  uint8_t op;
};

bool IsCalcOp(uint8_t op) {
  return op == OP_CONST || (op >= OP_LOAD1 && op <= OP_STORE8) || (op >= OP_ADD && op <= OP_LE) ||
         op == OP_JUMP_IF;
}

const char* OperatorTag(uint8_t op) {
  static const char* const kTags[] = {"<add/>", "<sub/>", "<mul/>", "<div/>", "<mod/>",
                                      "<and/>", "<or/>",  "<xor/>", "<not/>", "<eq/>",
                                      "<ne/>",  "<gt/>",  "<ge/>",  "<lt/>",  "<le/>"};
  return kTags[op - OP_ADD];
}

// A program name as the remark shows it: its last path part, without what could open a tag.
std::string RemarkName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string out;
  for (const char c : name.substr(slash == std::string::npos ? 0 : slash + 1)) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b != 0x7F && c != '<' && c != '>') out += c;
  }
  return out.empty() ? "PROGRAM.BIN" : out;
}

class Writer {
 public:
  Writer(const uint8_t* program, int64_t length, bool terse)
      : p_(program), n_(length), terse_(terse) {}

  DecompiledSource Run(const std::string& name, int64_t limit, std::optional<Diagnostic> reason);

 private:
  // The first refusal may stand at the end itself (an empty program); a later one only earlier.
  void Stop(int64_t offset, Diagnostic why) {
    if (refusal_ ? offset < stop_ : offset <= stop_) {
      stop_ = offset;
      refusal_ = std::move(why);
    }
  }
  void Walk();
  void CheckTargets();
  void Emit();
  FileCommand FileCommandAt(size_t i) const;
  void Line() { text_ += terse_ ? "" : "\n"; }
  void Block(int64_t offset);
  void CloseCalc() {
    if (!calcOpen_) return;
    text_ += "</calc>";
    Line();
    calcOpen_ = false;
  }
  void Target(int64_t from, int32_t target, bool inCalc);
  bool Place(int64_t offset) {
    if (++places_ > kAddressTableSize) {
      Stop(offset, Refusal(MessageId::DecompileTooManyPlaces, offset));
      return false;
    }
    return true;
  }

  const uint8_t* p_;
  int64_t n_;
  bool terse_;
  std::vector<Step> steps_;
  std::vector<uint8_t> start_;  // 1 where an instruction starts (index n_: past the end)
  std::vector<uint8_t> block_;  // 1 where a jump lands inside the program
  int64_t stop_ = 0;            // the first offset the source cannot give
  std::optional<Diagnostic> refusal_;
  std::string text_;
  int64_t zm4Extra_ = 0;  // the ZM4 text's length minus the text source's
  bool calcOpen_ = false;
  int64_t places_ = 0;
  size_t named_ = 0;
  size_t fixed_ = 0;
  // Where each written jump names a block, and where each block's <medit> stands, in the text
  // source: the ZM4 text is the same text with every name replaced by its block's offset.
  struct Name {
    size_t at;
    size_t length;
    int64_t target;
  };
  std::vector<Name> names_;
  // Blocks are written in the order of their offsets (those past a stop last, in order too), so
  // blocks_ is sorted by offset as well as by text position.
  bool BlockWritten(int64_t offset) const {
    const auto at = std::lower_bound(
        blocks_.begin(), blocks_.end(), offset,
        [](const std::pair<size_t, int64_t>& b, int64_t o) { return b.second < o; });
    return at != blocks_.end() && at->second == offset;
  }
  std::vector<std::pair<size_t, int64_t>> blocks_;  // (text position, offset), in text order
  void WriteBlock(int64_t offset) {
    blocks_.push_back({text_.size(), offset});
    text_ += "<medit><block name=\"";
    text_ += BlockName(offset);
    text_ += "\"></medit>";
    Line();
  }

 public:
  std::string Zm4Text() const;

 private:
};

// The instructions, up to the first that no statement writes.
void Writer::Walk() {
  start_.assign(static_cast<size_t>(n_) + 1, 0);

  for (const Instruction& ins : WalkInstructions(p_, n_)) {
    const int64_t o = ins.offset;
    if (o >= stop_) break;
    if (ins.CutOff()) {
      Stop(o, Refusal(MessageId::DecompileCutOff, o));
      break;
    }
    const OpcodeInfo& info = ins.Info();
    if (info.name.empty() || info.operand == OperandKind::Raw4) {
      Stop(o, Refusal(MessageId::DecompileUnknownOpcode, o, {ListingHex(ins.op)}));
      break;
    }
    // A <wait data> writes the shortest form that holds its count, and nothing for 0 or less.
    int64_t wait = -1;
    bool fits = true;
    if (ins.op == OP_WAIT8) {
      wait = ins.Byte(1);
      fits = wait >= 1;
    } else if (ins.op == OP_WAIT16) {
      wait = ins.Byte(1) | ins.Byte(2) << 8;
      fits = wait > 0xFF;
    } else if (ins.op == OP_WAIT32) {
      wait = ins.Operand32();
      fits = wait > 0xFFFF;
    }
    if (!fits) {
      Stop(o, Refusal(MessageId::DecompileWaitForm, o, {std::to_string(wait)}));
      break;
    }
    if (ins.op == OP_MEM_WRITE && ins.MemWriteCount() > kMemWriteMax) {
      Stop(o, Refusal(MessageId::DecompileMemWriteLong, o, {std::to_string(ins.MemWriteCount())}));
      break;
    }
    start_[static_cast<size_t>(o)] = 1;
    steps_.push_back({static_cast<int32_t>(o), ins.op});
  }
  // The end of the file writes the last OP_RETURN; no statement is left to write it.
  if (!refusal_ && (steps_.empty() || steps_.back().op != OP_RETURN)) {
    const int64_t last = steps_.empty() ? 0 : steps_.back().offset;
    Stop(last, Refusal(MessageId::DecompileNoReturnAtEnd, last));
  }
}

// Every jump inside the program must land on an instruction's start, where a block can stand.
void Writer::CheckTargets() {
  block_.assign(static_cast<size_t>(n_) + 1, 0);
  for (const Step& s : steps_) {
    if (s.offset >= stop_) break;
    if (s.op != OP_JUMP && s.op != OP_JUMP_IF) continue;
    const int32_t target = ReadLE32(p_ + s.offset + 1);
    if (target < 0) {
      // A negative target goes to the file's first statement.
      Stop(s.offset, Refusal(MessageId::DecompileFixedTarget, s.offset, {ListingHex(target)}));
      return;
    }
    if (target >= n_) continue;
    if (target < stop_ && !start_[static_cast<size_t>(target)]) {
      Stop(s.offset,
           Refusal(MessageId::DecompileJumpIntoInstruction, s.offset, {ListingHex(target)}));
      return;
    }
    block_[static_cast<size_t>(target)] = 1;
  }
}

// The file command whose memory writes start at step i, if its writes are those the compiler
// makes for it (the name and its zero, for files the data address, then the command byte).
FileCommand Writer::FileCommandAt(size_t i) const {
  const Step& first = steps_[i];
  const uint8_t* at = p_ + first.offset;
  const int32_t address = ReadLE32(at + 1);
  const bool play = address == kSoundNameAddress;
  if (!play && address != kFileNameAddress) return FileCommand::None;
  const int count = at[kMemWriteCountAt];
  if (count < 1 || at[kMemWriteHeader + count - 1] != 0 ||
      !IsFileName(at + kMemWriteHeader, count - 1)) {
    return FileCommand::None;
  }
  auto write = [&](size_t k, int32_t where, int n) -> const uint8_t* {
    if (k >= steps_.size() || steps_[k].op != OP_MEM_WRITE || steps_[k].offset >= stop_)
      return nullptr;
    const uint8_t* w = p_ + steps_[k].offset;
    if (ReadLE32(w + 1) != where || w[kMemWriteCountAt] != n) return nullptr;
    return w + kMemWriteHeader;
  };
  if (play) {
    const uint8_t* command = write(i + 1, kPlayCommandAddress, 1);
    return command && *command == kPlayByte ? FileCommand::Play : FileCommand::None;
  }
  if (!write(i + 1, kFileDataAddress, kDataAddressCount)) return FileCommand::None;
  const uint8_t* command = write(i + 2, kFileCommandAddress, 1);
  if (!command) return FileCommand::None;
  if (*command == kReadByte) return FileCommand::Read;
  if (*command == kWriteByte) return FileCommand::Write;
  return FileCommand::None;
}

void Writer::Block(int64_t offset) {
  CloseCalc();
  if (!Place(offset)) return;
  WriteBlock(offset);
}

// A jump's target: the block it lands on, or a fixed place outside the program.
void Writer::Target(int64_t from, int32_t target, bool inCalc) {
  text_ += "<jump adr=\"";
  if (target >= 0 && target < n_) {
    const std::string name = BlockName(target);
    names_.push_back({text_.size(), name.size(), target});
    text_ += name;
    zm4Extra_ += kResolvedTarget - static_cast<int64_t>(name.size());
    ++named_;
    // A forward jump waits in the file's places until the file's end.
    if (target > from) ++places_;
  } else {
    AppendHex(text_, static_cast<uint32_t>(target));
    ++fixed_;
  }
  text_ += inCalc ? "\"/>" : "\">";
}

void Writer::Emit() {
  // Most programs become about four times their size in text: one allocation for nearly all.
  text_.reserve(text_.size() + static_cast<size_t>(n_) * 4 + 1024);
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    const int64_t o = s.offset;
    if (o >= stop_) break;
    if (block_[static_cast<size_t>(o)]) {
      Block(o);
      if (o >= stop_) break;
    }
    // The program's last OP_RETURN comes from the end of the file.
    if (i + 1 == steps_.size() && !refusal_) break;
    const uint8_t* at = p_ + o;
    // What this instruction adds, to take back when it cannot be part of the source.
    const size_t before = text_.size();
    const size_t namedBefore = named_;
    const size_t fixedBefore = fixed_;
    const size_t namesBefore = names_.size();
    const int64_t placesBefore = places_;
    const int64_t extraBefore = zm4Extra_;
    const bool calcBefore = calcOpen_;
    auto takeBack = [&] {
      text_.resize(before);
      named_ = namedBefore;
      fixed_ = fixedBefore;
      names_.resize(namesBefore);
      places_ = placesBefore;
      zm4Extra_ = extraBefore;
      calcOpen_ = calcBefore;
    };
    if (IsCalcOp(s.op)) {
      if (!calcOpen_) {
        if (!Place(o)) break;
        text_ += "<calc>";
        calcOpen_ = true;
      }
      if (s.op == OP_CONST) {
        text_ += "<const data=\"" + std::to_string(ReadLE32(at + 1)) + "\"/>";
      } else if (s.op >= OP_LOAD1 && s.op <= OP_STORE8) {
        static const char kSizes[] = {'1', '2', '4', '8'};
        text_ += s.op <= OP_LOAD8 ? "<mem_r size=\"" : "<mem_w size=\"";
        text_ += kSizes[(s.op - OP_LOAD1) & 3];
        text_ += "\" adr=\"";
        AppendHex(text_, static_cast<uint32_t>(ReadLE32(at + 1)));
        text_ += "\"/>";
      } else if (s.op == OP_JUMP_IF) {
        Target(o, ReadLE32(at + 1), true);
      } else {
        text_ += OperatorTag(s.op);
      }
    } else {
      CloseCalc();
      switch (s.op) {
        case OP_JUMP:
          if (!Place(o)) break;
          Target(o, ReadLE32(at + 1), false);
          break;
        case OP_CALL:
          if (!Place(o)) break;
          text_ += "<call adr=\"";
          AppendHex(text_, static_cast<uint32_t>(ReadLE32(at + 1)));
          text_ += "\">";
          break;
        case OP_RETURN:
          if (!Place(o)) break;
          text_ += "<return>";
          break;
        case OP_WAIT8:
        case OP_WAIT16:
        case OP_WAIT32: {
          if (!Place(o)) break;
          const int64_t count = s.op == OP_WAIT8    ? at[1]
                                : s.op == OP_WAIT16 ? (at[1] | at[2] << 8)
                                                    : ReadLE32(at + 1);
          text_ += "<wait data=\"" + std::to_string(count) + "\">";
          break;
        }
        case OP_WAIT_MEM:
          if (!Place(o)) break;
          text_ += "<wait size=\"1\" adr=\"";
          AppendHex(text_, static_cast<uint32_t>(ReadLE32(at + 1)));
          text_ += "\">";
          break;
        case OP_MEM_WRITE: {
          const FileCommand command = FileCommandAt(i);
          if (command != FileCommand::None) {
            // Its later writes are no place for a block: a jump landing there cannot be written.
            const size_t writes = command == FileCommand::Play ? 2 : 3;
            bool inside = false;
            for (size_t k = i + 1; k < i + writes; ++k) {
              if (block_[static_cast<size_t>(steps_[k].offset)]) {
                Stop(steps_[k].offset, Refusal(MessageId::DecompileJumpNoBlock, steps_[k].offset));
                inside = true;
                break;
              }
            }
            if (inside) break;
            if (!Place(o)) break;
            const int nameLength = at[kMemWriteCountAt] - 1;
            text_ += command == FileCommand::Read    ? "<fread filename=\""
                     : command == FileCommand::Write ? "<fwrite filename=\""
                                                     : "<play filename=\"";
            text_.append(reinterpret_cast<const char*>(at + kMemWriteHeader),
                         static_cast<size_t>(nameLength));
            text_ += "\"";
            if (command != FileCommand::Play) {
              text_ += " adr=\"";
              AppendHex(text_, static_cast<uint32_t>(
                                   ReadLE32(p_ + steps_[i + 1].offset + kMemWriteHeader)));
              text_ += "\"";
            }
            text_ += ">";
            i += writes - 1;
            break;
          }
          const int count = at[kMemWriteCountAt];
          if (count % 2 != 0) {
            Stop(o, Refusal(MessageId::DecompileMemWriteOdd, o, {std::to_string(count)}));
            break;
          }
          text_ += "<mem_w size=\"2\" adr=\"";
          AppendHex(text_, static_cast<uint32_t>(ReadLE32(at + 1)));
          text_ += "\">";
          // The list is made in place and appended at once: long poses are most of a program.
          char list[kMemWriteMax / 2 * 8];
          char* put = list;
          for (int v = 0; v < count / 2; ++v) {
            if (v > 0) {
              *put++ = ',';
              if (v % kItemsPerLine == 0 && !terse_) *put++ = '\n';
            }
            const uint8_t* pair = at + kMemWriteHeader + 2 * v;
            const unsigned value = static_cast<unsigned>(pair[0] | pair[1] << 8);
            *put++ = '0';
            *put++ = 'x';
            *put++ = kHexDigits[(value >> 12) & 0xF];
            *put++ = kHexDigits[(value >> 8) & 0xF];
            *put++ = kHexDigits[(value >> 4) & 0xF];
            *put++ = kHexDigits[value & 0xF];
          }
          text_.append(list, static_cast<size_t>(put - list));
          text_ += "</mem_w>";
          break;
        }
        default: break;  // every other opcode stopped the walk
      }
      if (o < stop_) Line();
    }
    if (o >= stop_) {
      takeBack();
      break;
    }
    if (named_ > kNamedJumpMax) {
      takeBack();
      Stop(o, Refusal(MessageId::DecompileTooManyJumps, o));
      break;
    }
    if (static_cast<int64_t>(text_.size()) + zm4Extra_ > kSourceBufferSize) {
      takeBack();
      Stop(o, Refusal(MessageId::DecompileTextTooLarge, o));
      break;
    }
  }
  CloseCalc();
}

// The resolver's form of a block's offset: ten zeros for 0, else "0x" and eight lower-case digits.
void AppendResolved(std::string& out, int64_t offset) {
  if (offset == 0) {
    out.append(static_cast<size_t>(kResolvedTarget), '0');
    return;
  }
  static const char kLower[] = "0123456789abcdef";
  out += "0x";
  for (int shift = 28; shift >= 0; shift -= 4) out += kLower[(offset >> shift) & 0xF];
}

std::string Writer::Zm4Text() const {
  // Where each block's <medit> stands in the ZM4 text: moved by the names written before it.
  std::vector<int64_t> zm4At(blocks_.size());
  int64_t shift = 0;
  size_t k = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    while (k < names_.size() && names_[k].at < blocks_[b].first) {
      shift += kResolvedTarget - static_cast<int64_t>(names_[k].length);
      ++k;
    }
    zm4At[b] = static_cast<int64_t>(blocks_[b].first) + shift;
  }
  std::string out;
  out.reserve(text_.size() + static_cast<size_t>(std::max<int64_t>(zm4Extra_, 0)));
  size_t copied = 0;
  for (const Name& name : names_) {
    out.append(text_, copied, name.at - copied);
    const auto block = std::lower_bound(
        blocks_.begin(), blocks_.end(), name.target,
        [](const std::pair<size_t, int64_t>& b, int64_t o) { return b.second < o; });
    AppendResolved(out, zm4At[static_cast<size_t>(block - blocks_.begin())]);
    copied = name.at + name.length;
  }
  out.append(text_, copied, std::string::npos);
  return out;
}

DecompiledSource Writer::Run(const std::string& name, int64_t limit,
                             std::optional<Diagnostic> reason) {
  stop_ = n_;
  if (limit >= 0 && limit <= n_ && reason) Stop(limit, std::move(*reason));
  Walk();
  CheckTargets();
  if (!terse_) {
    const std::string shown = RemarkName(name);
    text_ +=
        "// MAIN.TXT: the source of " + shown +
        ", made by zabc decompile. Jumps name their blocks; a block is\n"
        "// named by the program offset it stands at. MAIN.ZM4 beside it is what the resolver\n"
        "// makes of it. Compiled with every conversion off, it gives " +
        shown + " byte for byte:\n//   " + RecompileCommand(shown) + "\n";
  }
  Emit();
  // A source that stops early still names a block for every jump it holds: those past the stop
  // stand at its end.
  std::vector<int64_t> missing;
  for (const Name& name : names_) {
    if (!BlockWritten(name.target)) missing.push_back(name.target);
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  for (const int64_t target : missing) WriteBlock(target);
  if (!terse_ && named_ == 0) {
    text_ +=
        "// It names no block, so MAIN.ZM4 is the same text; the resolver takes only a text\n"
        "// source with named jumps (message 126): compile MAIN.ZM4.\n";
  }
  if (!terse_ && fixed_ > 0) {
    text_ +=
        "// Its jumps to fixed places are written 0x...: compiling MAIN.TXT itself asks\n"
        "// whether they are block names (answer no: --answer 121=no).\n";
  }
  if (!terse_ && refusal_) {
    text_ += "// Decompiling stopped at offset " + ListingHex(stop_) +
             ": the program from there on is not in this source.\n";
  }
  DecompiledSource out;
  out.zm4Length = static_cast<int64_t>(text_.size()) + zm4Extra_;
  out.zm4 = Zm4Text();
  out.text = std::move(text_);
  out.end = stop_;
  out.namedJumps = named_;
  out.fixedJumps = fixed_;
  out.refusal = std::move(refusal_);
  return out;
}

}  // namespace

std::string DecompileOffsetText(int64_t offset) { return ListingHex(offset); }

std::string RecompileCommand(const std::string& programName) {
  return "zabc compile MAIN.ZM4 -o " + programName +
         " --led 0 --face 0 --torque-convert 0 --call-wait 0 --start-wait-check 0";
}

int64_t InstructionStartAt(const uint8_t* program, int64_t length, int64_t offset) {
  for (const Instruction& ins : WalkInstructions(program, length)) {
    if (ins.offset + ins.length > offset) return ins.offset;
  }
  return offset;
}

DecompiledSource DecompileToText(const uint8_t* program, int64_t length,
                                 const std::string& programName, int64_t limit,
                                 std::optional<Diagnostic> limitReason) {
  DecompiledSource source = Writer(program, length, false).Run(programName, limit, limitReason);
  // A jump to a fixed place outside the program is written as its number; the compiler takes a
  // number below the source's length for a place in the source. A source without its remark and
  // line breaks may be short enough to keep it fixed.
  auto firstClash = [](const DecompiledSource& s, const std::vector<int64_t>& offsets,
                       const std::vector<int64_t>& targets) -> int64_t {
    for (size_t k = 0; k < offsets.size(); ++k) {
      if (offsets[k] < s.end && targets[k] < s.zm4Length) return offsets[k];
    }
    return -1;
  };
  if (source.fixedJumps == 0) return source;
  // The fixed jumps and their targets, from the bytes (the writer's own list went with it).
  std::vector<int64_t> offsets;
  std::vector<int64_t> targets;
  for (const Instruction& ins : WalkInstructions(program, length)) {
    if (ins.CutOff() || ins.offset >= source.end) break;
    if ((ins.op == OP_JUMP || ins.op == OP_JUMP_IF) && ins.Operand32() >= length) {
      offsets.push_back(ins.offset);
      targets.push_back(ins.Operand32());
    }
  }
  int64_t clash = firstClash(source, offsets, targets);
  if (clash < 0) return source;
  DecompiledSource terse = Writer(program, length, true).Run(programName, limit, limitReason);
  if (firstClash(terse, offsets, targets) < 0) return terse;
  // Stop before the first jump no layout keeps fixed.
  const int32_t target = ReadLE32(program + clash + 1);
  return DecompileToText(program, length, programName, clash,
                         Refusal(MessageId::DecompileFixedTarget, clash, {ListingHex(target)}));
}

Decompiled DecompileProgram(const uint8_t* program, int64_t length, const std::string& programName,
                            bool keepGoing) {
  Decompiled out;
  DecompiledSource source = DecompileToText(program, length, programName);
  auto keep = [&out](DecompiledSource& s) {
    out.text = std::move(s.text);
    out.zm4 = std::move(s.zm4);
    out.end = s.end;
    out.refusal = std::move(s.refusal);
  };
  if (source.refusal) {
    if (keepGoing) {
      keep(source);
    } else {
      out.end = source.end;
      out.refusal = std::move(source.refusal);
    }
    return out;
  }
  // The check: what the compiler makes of the ZM4 text with every conversion off.
  const TextCompile compiled = CompileText(source.zm4, CompileOptions{});
  const std::vector<uint8_t>& image = compiled.image;
  const int64_t common = std::min<int64_t>(length, static_cast<int64_t>(image.size()));
  const int64_t differs = std::mismatch(program, program + common, image.begin()).first - program;
  if (compiled.ok && differs == length && static_cast<int64_t>(image.size()) == length) {
    keep(source);
    return out;
  }
  std::string why = "the program is " + std::to_string(length) + " bytes, the source gives " +
                    std::to_string(image.size());
  if (!compiled.ok && !compiled.diagnostics.empty()) {
    const Diagnostic& first = compiled.diagnostics.front();
    const std::string_view english = EnglishText(first.id);
    why = "the source does not compile: message " + std::to_string(MessageNumber(first.id)) +
          (english.empty() ? std::string() : " (" + FormatMessage(english, first.args) + ")");
  } else if (differs < common) {
    why = "the program has " + ListingHex(program[differs]) + ", the source gives " +
          ListingHex(image[static_cast<size_t>(differs)]);
  }
  Diagnostic failed{
      MessageId::DecompileCheckFailed, Icon::Error, {ListingHex(differs), why}, std::nullopt};
  if (!keepGoing) {
    out.end = InstructionStartAt(program, length, differs);
    out.refusal = std::move(failed);
    return out;
  }
  DecompiledSource cut = DecompileToText(program, length, programName,
                                         InstructionStartAt(program, length, differs), failed);
  keep(cut);
  return out;
}

}  // namespace zab
