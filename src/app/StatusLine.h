#pragma once
// The main window's status line (kStatusLine): after every command one line in Japanese says what
// happened, in particular what the message boxes leave unsaid (a direct run that went well says
// nothing else). It never replaces a box and never shows one. The texts are declared once, in
// StatusLine.cpp; the commands compose them here, for every window alike.

#include <cstdint>
#include <string>
#include <vector>

#include "output/ImageWriter.h"

namespace zab {

enum class StatusText {
  LoadedSource,  // %1 file, %2 bytes, %3 CallsNone or CallsSome
  LoadedText,    // %1 text file, %2 its ZM4 file, %3 bytes, %4 calls
  CallsNone,
  CallsSome,     // %1 count
  LoadedBinary,  // %1 file, %2 bytes
  LoadCancelled,
  LoadFailed,       // %1 file
  Converted,        // %1 bytes
  ConvertedWarned,  // %1 bytes, %2 warnings
  ConvertFailedAt,  // %1 file, %2 place
  ConvertFailed,
  WrittenFile,      // %1 file, %2 bytes
  WrittenInPlace,   // %1 file, %2 word, %3 position, %4 bytes
  WrittenAppended,  // %1 file, %2 word, %3 position, %4 bytes
  WrittenAt,        // %1 file, %2 position, %3 bytes
  WordNumber,       // %1 number
  WordNumberNamed,  // %1 number, %2 the word
  BackupTaken,      // %1 backup
  WriteCancelled,
  WriteFailed,
  RunOnCard,        // %1 card folder, %2 bytes, %3 seconds
  RunOverFlashAir,  // %1 host, %2 bytes, %3 seconds
  RunCancelled,
  RunFailed,
  FolderSet,  // %1 folder
  FolderCancelled,
  RemoteSet,  // %1 card folder
  RemoteCancelled,
  RemoteFailed,
  CardAddressSet,  // %1 the card's address
};

// The text with %1.. replaced.
std::string StatusLineText(StatusText text, const std::vector<std::string>& args = {});

// After Load of a source: the file, its bytes, and how many files it calls. `zm4Path` is the ZM4
// file made from a text source (empty for a source loaded as it is).
std::string LoadedStatus(const std::string& path, const std::string& zm4Path, int64_t bytes,
                         size_t calledFiles);

// After Convert: the program's bytes and how many warnings (kept and dropped together).
std::string ConvertedStatus(int64_t bytes, int64_t warnings);

// After a successful Write: where the program went (the file, or the word and the place in
// STARTUP.BIN) and the backup of STARTUP.BIN, if one was taken. `word` is the recognition word's
// text for the slot's number, empty when the list does not name it.
std::string WrittenStatus(const std::string& path, const WriteReport& report,
                          const std::string& word, const std::string& backup);

// After a successful Direct run: through the card folder (`card`, the backup if any) or over Wi-Fi
// to `host`, with the program's bytes and how long it took.
std::string RanOnCardStatus(const std::string& card, int64_t bytes, int64_t milliseconds,
                            const std::string& backup);
std::string RanOverFlashAirStatus(const std::string& host, int64_t bytes, int64_t milliseconds);

// Milliseconds as seconds with one decimal ("1.3"), rounded.
std::string ElapsedSecondsText(int64_t milliseconds);

}  // namespace zab
