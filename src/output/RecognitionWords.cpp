// Reading Ninshiki.csv. The list is a spreadsheet export kept beside the executable or in the
// user's own folder; its lines are taken field by field exactly as the robot's word table was
// always read, so an edited file gives the same words here as it always did.
#include "output/RecognitionWords.h"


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
  if (!flags.empty() && (LeadingNumberWrapping(flags) & kWantedFlag) == 0) return LineResult::Dropped;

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
  entry.number = static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint32_t>(LeadingNumberWrapping(line.substr(numberStart)))));
  for (int field = 5; field <= 6; ++field) {
    fieldEnd = endOfField(fieldEnd + 1);
    if (fieldEnd == std::string_view::npos) return LineResult::Stop;
  }
  // An empty seventh field before an eighth marks a word the robot does not use.
  if (fieldEnd + 1 < line.size() && line[fieldEnd + 1] == ',') return LineResult::Dropped;
  return LineResult::Entry;
}

}  // namespace

std::string RecognitionListPath(const CompileContext& context) {
  if (context.run.recognitionListFolders.empty()) {
    return JoinPath(FolderOf(context.settings.path()), "Ninshiki.csv");
  }
  for (const std::string& folder : context.run.recognitionListFolders) {
    const std::string path = JoinPath(folder, "Ninshiki.csv");
    if (FileExists(path)) return path;
  }
  return JoinPath(context.run.recognitionListFolders.front(), "Ninshiki.csv");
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

bool LoadRecognitionWords(CompileContext& context) {
  const std::string path = RecognitionListPath(context);
  if (!FileExists(path)) return false;  // also a folder of that name
  std::string contents;
  if (!ReadWholeFile(path, contents)) return false;
  context.cache.recognitionWords = ParseRecognitionWords(contents);
  return true;
}

}  // namespace zab
