/*
 * Keeps the Japanese text of each status line in one table indexed by StatusText, with a
 * compile-time check that the table lists every enumerator once and in order. Lines are built by
 * FormatMessage, which fills %1.. from the arguments. Each composer picks a text by case, such as
 * no called files or some, or the kind of write, and may append the backup text. File positions
 * are printed as hexadecimal and durations as seconds with one decimal.
 */
#include "app/StatusLine.h"

#include <string_view>

#include "base/MessageCatalogue.h"

namespace zab {
namespace {

// The id sits beside the text only so that InOrder can check the table.
struct StatusRow {
  StatusText id;
  std::string_view text;
};

// Every text of the status line, in the order of StatusText.
constexpr StatusRow kStatusTexts[] = {
    {StatusText::LoadedSource, "%1を読み込みました(%2バイト、%3)"},
    {StatusText::LoadedText, "%1をZM4ファイル%2に変換して読み込みました(%3バイト、%4)"},
    {StatusText::CallsNone, "呼び出すファイルなし"},
    {StatusText::CallsSome, "呼び出すファイル%1個"},
    {StatusText::LoadedBinary, "バイナリープログラム%1を読み込みました(%2バイト)"},
    {StatusText::LoadCancelled, "読込みを取り消しました"},
    {StatusText::LoadFailed, "%1を読み込めませんでした"},
    {StatusText::Converted, "変換しました(%1バイト、警告なし)"},
    {StatusText::ConvertedWarned, "変換しました(%1バイト、警告%2件)"},
    {StatusText::ConvertFailedAt, "変換に失敗しました(%1 %2)"},
    {StatusText::ConvertFailed, "変換に失敗しました"},
    {StatusText::WrittenFile, "%1に書き出しました(%2バイト)"},
    {StatusText::WrittenInPlace, "%1の%2のプログラム領域(位置%3)に書き込みました(%4バイト)"},
    {StatusText::WrittenAppended, "%1の最後(位置%3)に%2のプログラムを追加しました(%4バイト)"},
    {StatusText::WrittenAt, "%1の位置%2に書き込みました(%3バイト)"},
    {StatusText::WordNumber, "認識番号%1"},
    {StatusText::WordNumberNamed, "認識番号%1[%2]"},
    {StatusText::BackupTaken, "、バックアップ: %1"},
    {StatusText::WriteCancelled, "書出しを取り消しました"},
    {StatusText::WriteFailed, "書出しに失敗しました"},
    {StatusText::RunOnCard, "カードのフォルダー%1に書き込んで実行しました(%2バイト、%3秒)"},
    {StatusText::RunOverFlashAir, "FlashAir[%1]に送って実行しました(%2バイト、%3秒)"},
    {StatusText::RunCancelled, "直接実行を取り消しました"},
    {StatusText::RunFailed, "直接実行に失敗しました"},
    {StatusText::FolderSet, "プログラムフォルダーを%1にしました"},
    {StatusText::FolderCancelled, "フォルダー設定を取り消しました"},
    {StatusText::RemoteSet, "カードのフォルダーを%1にしました"},
    {StatusText::RemoteCancelled, "リモート設定を取り消しました"},
    {StatusText::RemoteFailed, "リモート設定に失敗しました"},
    {StatusText::CardAddressSet, "FlashAirのアドレスを%1にしました"},
};

// True when row k holds the enumerator of value k and the row count equals CardAddressSet plus
// one. An enumerator added after CardAddressSet needs this last test moved to it.
constexpr bool InOrder() {
  int i = 0;
  for (const StatusRow& row : kStatusTexts) {
    if (static_cast<int>(row.id) != i++) return false;
  }
  return static_cast<int>(StatusText::CardAddressSet) + 1 == i;
}
static_assert(InOrder(), "kStatusTexts must list every StatusText once, in order");

// A file position as "0x" and eight (or more) lower-case hexadecimal digits.
std::string Position(int64_t position) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // A negative position turns into a large unsigned value, so -1 prints as 0xffffffffffffffff.
  auto value = static_cast<uint64_t>(position);
  std::string digits;
  // Digits are taken lowest first and put at the front. Because this is a do-while, 0 still yields
  // one digit, which is then padded to 0x00000000.
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return "0x" + digits;
}

}  // namespace

std::string StatusLineText(StatusText text, const std::vector<std::string>& args) {
  // There is no range check here; the static_assert is what makes every enumerator a valid index.
  return FormatMessage(kStatusTexts[static_cast<size_t>(text)].text, args);
}

std::string LoadedStatus(const std::string& path, const std::string& zm4Path, int64_t bytes,
                         size_t calledFiles) {
  // With no called files the fixed CallsNone text is used; otherwise the count fills CallsSome.
  // Either way it becomes the last argument.
  const std::string calls =
      calledFiles == 0 ? StatusLineText(StatusText::CallsNone)
                       : StatusLineText(StatusText::CallsSome, {std::to_string(calledFiles)});
  // An empty zm4Path selects the text for a source loaded as it is.
  if (zm4Path.empty()) {
    return StatusLineText(StatusText::LoadedSource, {path, std::to_string(bytes), calls});
  }
  return StatusLineText(StatusText::LoadedText, {path, zm4Path, std::to_string(bytes), calls});
}

std::string ConvertedStatus(int64_t bytes, int64_t warnings) {
  if (warnings == 0) return StatusLineText(StatusText::Converted, {std::to_string(bytes)});
  return StatusLineText(StatusText::ConvertedWarned,
                        {std::to_string(bytes), std::to_string(warnings)});
}

std::string WrittenStatus(const std::string& path, const WriteReport& report,
                          const std::string& word, const std::string& backup) {
  const std::string bytes = std::to_string(report.length);
  std::string line;
  std::string wordText;
  // wordText stays empty without a slot; only the in-place and appended texts use it.
  if (report.slot) {
    const std::string number = std::to_string(report.slot->number);
    wordText = word.empty() ? StatusLineText(StatusText::WordNumber, {number})
                            : StatusLineText(StatusText::WordNumberNamed, {number, word});
  }
  switch (report.kind) {
    case WriteKind::StandAlone:
      line = StatusLineText(StatusText::WrittenFile, {path, bytes});
      break;
    case WriteKind::StartupInPlace:
      line = StatusLineText(StatusText::WrittenInPlace,
                            {path, wordText, Position(report.position), bytes});
      break;
    // The appended text names %3 before %2. Placeholders go by number, so the arguments keep the
    // in-place order.
    case WriteKind::StartupAppended:
      line = StatusLineText(StatusText::WrittenAppended,
                            {path, wordText, Position(report.position), bytes});
      break;
    case WriteKind::StartupAtBase:
      line = StatusLineText(StatusText::WrittenAt, {path, Position(report.position), bytes});
      break;
  }
  // The backup text opens with a Japanese comma, so it is added to the end of the line.
  if (!backup.empty()) line += StatusLineText(StatusText::BackupTaken, {backup});
  return line;
}

std::string RanOnCardStatus(const std::string& card, int64_t bytes, int64_t milliseconds,
                            const std::string& backup) {
  std::string line = StatusLineText(
      StatusText::RunOnCard, {card, std::to_string(bytes), ElapsedSecondsText(milliseconds)});
  if (!backup.empty()) line += StatusLineText(StatusText::BackupTaken, {backup});
  return line;
}

std::string RanOverFlashAirStatus(const std::string& host, int64_t bytes, int64_t milliseconds) {
  return StatusLineText(StatusText::RunOverFlashAir,
                        {host, std::to_string(bytes), ElapsedSecondsText(milliseconds)});
}

std::string ElapsedSecondsText(int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  // Adding 50 rounds to the nearest tenth: 1250 ms gives 13 tenths, "1.3"; 1249 ms gives 12,
  // "1.2".
  const int64_t tenths = (milliseconds + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace zab
