// Reading Ninshiki.csv. The list is a spreadsheet export kept beside the executable or in the
// user's own folder; its lines are taken field by field exactly as the robot's word table was
// always read, so an edited file gives the same words here as it always did.
#include "output/RecognitionWords.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace zab {
namespace {

// A line holds at most this many characters; the rest of a longer line is read as a further line.
constexpr size_t kLineMax = 255;
constexpr int kWantedFlag = 0x20;

// Lines as text-mode reading gives them: CR LF counts as a line break, and a line longer than 255
// characters continues as the next line. The line break itself is not part of a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const bool broken = end != std::string_view::npos;
    if (!broken) end = text.size();
    size_t contentEnd = end;
    if (broken && contentEnd > pos && text[contentEnd - 1] == '\r') --contentEnd;
    size_t start = pos;
    do {
      const size_t take = std::min(kLineMax, contentEnd - start);
      lines.push_back(text.substr(start, take));
      start += take;
    } while (start < contentEnd);
    pos = broken ? end + 1 : end;
  }
  return lines;
}

// The decimal number a field begins with, as a standard decimal conversion reads it: blanks, an
// optional sign, digits; anything else gives 0. Kept in 32 bits as the conversion would.
int32_t LeadingNumberWrapping(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  uint32_t value = 0;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(field[i++] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

enum class LineResult { Entry, Dropped, Stop };

// One data line; fields are counted from 1 and end at the next comma.
LineResult ParseLine(std::string_view line, RecognitionWord& entry) {
  if (line.find(',') == std::string_view::npos) return LineResult::Stop;

  size_t comma = line.find(',');
  const std::string_view flags = line.substr(0, comma);
  if (!flags.empty() && (LeadingNumberWrapping(flags) & kWantedFlag) == 0)
    return LineResult::Dropped;

  // Finds the comma that ends the field starting at `from`.
  auto endOfField = [&line](size_t from) { return line.find(',', from); };

  const size_t wordStart = comma + 1;
  const size_t wordEnd = endOfField(wordStart);
  if (wordEnd == std::string_view::npos) return LineResult::Stop;
  entry.word = std::string(line.substr(wordStart, wordEnd - wordStart));

  size_t fieldEnd = wordEnd;
  for (int field = 3; field <= 4; ++field) {
    fieldEnd = endOfField(fieldEnd + 1);
    if (fieldEnd == std::string_view::npos) return LineResult::Stop;
  }
  const size_t numberStart = fieldEnd + 1;
  entry.number = static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<uint32_t>(LeadingNumberWrapping(line.substr(numberStart)))));
  for (int field = 5; field <= 6; ++field) {
    fieldEnd = endOfField(fieldEnd + 1);
    if (fieldEnd == std::string_view::npos) return LineResult::Stop;
  }
  // An empty seventh field before an eighth marks a word the robot does not use.
  if (fieldEnd + 1 < line.size() && line[fieldEnd + 1] == ',') return LineResult::Dropped;
  return LineResult::Entry;
}

}  // namespace

std::vector<std::string> RecognitionListPlaces(const OutputContext& context) {
  if (context.recognitionListFolders.empty()) {
    return {JoinPath(FolderOf(context.settings.path()), "Ninshiki.csv")};
  }
  std::vector<std::string> places;
  for (const std::string& folder : context.recognitionListFolders) {
    places.push_back(JoinPath(folder, "Ninshiki.csv"));
  }
  return places;
}

std::string RecognitionListPath(const OutputContext& context) {
  const std::vector<std::string> places = RecognitionListPlaces(context);
  for (const std::string& path : places) {
    if (FileExists(path)) return path;
  }
  return places.front();
}

std::vector<RecognitionWord> ParseRecognitionWords(std::string_view contents) {
  std::vector<RecognitionWord> words;
  const std::vector<std::string_view> lines = SplitLines(contents);
  for (size_t i = 1; i < lines.size(); ++i) {  // the heading line is skipped
    RecognitionWord entry;
    const LineResult result = ParseLine(lines[i], entry);
    if (result == LineResult::Stop) break;
    if (result == LineResult::Dropped) continue;
    words.push_back(std::move(entry));
    if (words.size() >= static_cast<size_t>(kRecognitionWordMax)) break;
  }
  return words;
}

// A list saved from a spreadsheet or an editor as Unicode text: its bytes are still read as code
// page 932, as the robot's tools always read them, so the words come out garbled (or not at all),
// and the person has to be told why.
std::string ForeignWordListText(std::string_view contents) {
  auto startsWith = [&contents](std::string_view mark) {
    return contents.substr(0, mark.size()) == mark;
  };
  if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) return "UTF-16";
  if (startsWith("\xEF\xBB\xBF")) return "UTF-8 (BOM)";
  // Code page 932 text has no zero bytes; UTF-16 without its mark has them in every other byte
  // while its text is ASCII.
  const size_t head = std::min<size_t>(contents.size(), 512);
  size_t zeros[2] = {0, 0};
  for (size_t i = 0; i < head; ++i) {
    if (contents[i] == '\0') ++zeros[i % 2];
  }
  if ((zeros[0] == 0) != (zeros[1] == 0)) return "UTF-16";
  // Japanese code page 932 text is practically never well-formed UTF-8: its lead bytes 0x81 to
  // 0x9F and its half-width kana are UTF-8 continuation bytes.
  bool beyondAscii = false;
  for (size_t i = 0; i < contents.size();) {
    if (static_cast<unsigned char>(contents[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(contents, i);
    if (length == 0) return "";
    beyondAscii = true;
    i += length;
  }
  return beyondAscii ? "UTF-8" : "";
}

bool LoadRecognitionWords(OutputContext& context, std::string* foreignText) {
  const std::string path = RecognitionListPath(context);
  if (!FileExists(path)) return false;  // also a folder of that name
  const SystemResult<std::string> read = ReadWholeFile(path);
  if (!read.ok()) return false;
  const std::string& contents = *read;
  context.recognitionWords = ParseRecognitionWords(contents);
  if (foreignText) *foreignText = ForeignWordListText(contents);
  return true;
}

}  // namespace zab
