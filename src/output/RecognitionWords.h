#pragma once
// The recognition words of Ninshiki.csv, read once per run into the output context.

#include <string>
#include <string_view>
#include <vector>

#include "output/OutputContext.h"

namespace zab {

// Ninshiki.csv in the first of the context's list folders that has one (the first folder when
// none has), or in the settings file's folder when the context names no list folders.
std::string RecognitionListPath(const OutputContext& context);
// Every place RecognitionListPath tries, in its order.
std::vector<std::string> RecognitionListPlaces(const OutputContext& context);

// Reads the list from the file's contents (as raw bytes) into entries: the heading line is
// skipped, lines flagged without 0x20 or with an empty seventh field before an eighth are dropped,
// a malformed line ends the reading, and at most 324 entries are kept.
std::vector<RecognitionWord> ParseRecognitionWords(std::string_view contents);

// What a list plainly is when it is not code page 932 text: "UTF-8", "UTF-8 (BOM)" or "UTF-16".
// Empty for code page 932 text, and for plain ASCII, which reads the same either way.
std::string ForeignWordListText(std::string_view contents);

// Loads the list into context.recognitionWords. False when the file cannot be
// read; the list then stays absent, so the next picker tries again. Shows nothing; `foreignText`
// (when given) receives what ForeignWordListText says of the file.
bool LoadRecognitionWords(OutputContext& context, std::string* foreignText = nullptr);

}  // namespace zab
