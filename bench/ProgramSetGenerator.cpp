#include "ProgramSetGenerator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace zab::bench {
namespace {

std::string CalledName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "CALL%02d.ZM4", index);
  return name;
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

// One file. Every block opens with a "<medit>" (an entry a jump can reach), carries a memory
// write (image bulk without an entry), one further statement taken in turn from every kind, and
// a comment line that pads the text to its share, as hand-written programs carry remarks.
// `misspelt` blocks, spread over the file, also carry a misspelt tag.
std::string FileText(int fileIndex, const ProgramSetShape& shape, size_t textShare,
                     const std::vector<std::string>& callees, int misspelt) {
  constexpr int kEntriesPerBlock = 2;
  const int blocks = shape.entriesPerFile / kEntriesPerBlock;
  const int misspeltEvery = misspelt > 0 ? std::max(1, blocks / misspelt) : 0;
  int misspeltPlaced = 0;
  std::string text;
  text.reserve(textShare + 4096);
  std::vector<size_t> blockOffsets;
  size_t nextCallee = 0;

  for (int b = 0; b < blocks; ++b) {
    blockOffsets.push_back(text.size());
    text += "<medit>block " + std::to_string(b) + " of file " + std::to_string(fileIndex) +
            "</medit>\n";
    text += "<mem_w size=\"2\" adr=\"0x0A80\">";
    for (int v = 0; v < shape.memWriteValues; ++v) {
      if (v) text += ',';
      text += Hex(static_cast<unsigned>((b * 7 + v) & 0xFFFF)).replace(2, 4, "");
    }
    text += "</mem_w>\n";

    switch (b % 12) {
      case 0: text += "<wait data=\"" + std::to_string(1 + b % 250) + "\">\n"; break;
      case 1: text += "<wait data=\"400\">\n"; break;
      case 2: text += "<wait data=\"70000\">\n"; break;
      case 3: text += "<wait size=\"1\" adr=\"0x0A8C\">\n"; break;
      case 4: text += "<play filename=\"HELLO.WAV\">\n"; break;
      case 5: text += "<fread filename=\"POSE.DAT\" adr=\"0x800\">\n"; break;
      case 6: text += "<fwrite filename=\"POSE.DAT\" adr=\"0x800\">\n"; break;
      case 7:
        if (nextCallee < callees.size()) {
          text += "<call filename=\"" + callees[nextCallee++] + "\">\n";
        } else {
          text += "<call adr=\"" + std::to_string(b) + "\">\n";
        }
        break;
      case 8:
        text += "<calc><mem_r size=\"2\" adr=\"0x0A81\"><const data=\"" + std::to_string(b) +
                "\"><add/><const data=\"3\"><mul/><mem_w size=\"2\" adr=\"0x0A82\"></calc>\n";
        break;
      case 9:
        text += "<calc><mem_r size=\"1\" adr=\"0xF83\"><const data=\"1\"><eq/><jump adr=\"" +
                Hex(static_cast<unsigned>(blockOffsets[b / 2])) + "\"></calc>\n";
        break;
      case 10:  // back to an earlier block: resolved at once
        text += "<jump adr=\"" + Hex(static_cast<unsigned>(blockOffsets[b / 3])) + "\">\n";
        break;
      case 11:  // forward, into the padding before the next block: resolved at the file's end
        text += "<jump adr=\"" + Hex(static_cast<unsigned>(text.size() + 40)) + "\">\n";
        break;
    }
    if (misspeltPlaced < misspelt && b % misspeltEvery == misspeltEvery / 2) {
      text += "<retun>\n";
      ++misspeltPlaced;
    }
    // Padding up to this block's share of the file's text.
    const size_t want = textShare * static_cast<size_t>(b + 1) / static_cast<size_t>(blocks);
    if (text.size() + 4 < want) {
      text += "// ";
      while (text.size() + 1 < want) {
        text += "pose the arms, then step forward with the left foot and wait; ";
      }
      text.resize(want - 1);
      text += '\n';
    }
  }
  text += "<return>\n";
  return text;
}

}  // namespace

ProgramSet WriteProgramSet(const std::string& folder, const ProgramSetShape& shape) {
  ProgramSet set;
  const size_t share = shape.textBytes / static_cast<size_t>(shape.calledFiles + 1);
  std::vector<std::string> callees;
  for (int i = 1; i <= shape.calledFiles; ++i) callees.push_back(CalledName(i));

  for (int i = 0; i <= shape.calledFiles; ++i) {
    // The main program calls every file; each called file calls the next one again (compiled
    // once, linked twice) and the first one.
    std::vector<std::string> mine;
    if (i == 0) {
      mine = callees;
    } else {
      if (i < shape.calledFiles) mine.push_back(CalledName(i + 1));
      mine.push_back(CalledName(1));
    }
    const int files = shape.calledFiles + 1;
    const int misspelt = shape.misspeltTags * (i + 1) / files - shape.misspeltTags * i / files;
    const std::string text = FileText(i, shape, share, mine, misspelt);
    const std::string path = folder + "/" + (i == 0 ? std::string("MAIN.ZM4") : CalledName(i));
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    set.textBytes += text.size();
    if (i == 0) set.mainPath = path;
  }
  return set;
}

}  // namespace zab::bench
