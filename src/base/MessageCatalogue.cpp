// The message catalogue: every text the tool shows, under its number, exactly as the user reads it.
// Numbers up to 129 are the tool's historical string table; 130 and up are messages added here.
#include "base/MessageCatalogue.h"

#include <algorithm>
#include <array>

namespace zab {
namespace {

struct Entry {
  int number;
  const char* text;
};

constexpr Entry kCatalogue[] = {
    {101, "バージョン情報 ZabCompiler(&A)..."},
    {102, "コンパイルしたプログラムが保存されていません。保存しますか？"},
    {103, "プログラムのオープンに失敗しました。\n%1がみつかりません。\nプロクラムフォルダーの設定を確認してください。"},
    {104, "バイナリープログラムの読み込みに失敗しました"},
    {105, "バイナリープログラムの書き込みに成功しました"},
    {106, "置き替えるプログラムIDがみつかりません"},
    {107, "認識語データファイルの読み込みに失敗しました。"},
    {108, "バイナリープログラムの書き込みに失敗しました"},
    {109, "バイナリプログラムの変更に成功しました。\nバイナリファイルに書き出してください。"},
    {110, "バイナリプログラムの変更に失敗しました。\n以下のプログラムでエラーになりました。\n%1\nバイトアドレス:%2"},
    {111, "Flash Airと接続できません。\nWi-Fi設定を確認してください。"},
    {112, "TEMP.BINの読込に失敗しました。"},
    {113, "ジャンプアドレスが間違っています。"},
    {114, "アドレステーブルがオーバーしました。\nプログラムが大きすぎます。"},
    {115, "サブルーチンテーブルがオーバーしました。\nサブルーチンの数が多すぎます。"},
    {116, "プログラムのサイズが大きすぎるため直接実行ができません。"},
    {117, "プログラムのオープンに失敗しました。\n%1がみつかりません。\nフォルダーを読込んだプログラムのフォルダーに変更しますか？"},
    {119, "ザボプログラムのソースファイル(テキストファイル)を読込みますか？\nテキストファイルをZM4ファイルに変更して読み込みます。\nジャンプ命令は飛び先をブロック名で書かれていなければいけません。\n対応するZM4ファイルは書き変えられます。"},
    {120, "テキストファイルの読み込みに失敗しました"},
    {121, "ジャンプアドレス[%1]が16進数アドレスのままになっています。ブロック名とみなしますか？\nいいえの場合はそのまま処理を続けます。"},
    {122, "アドレス調整の数が限界を越えています"},
    {123, "ジャンプ先のブロック名[%1]が複数定義されています"},
    {124, "ブロック名[%1]が見つかりませんでした"},
    {125, "テキストプログラムが間違っています。\nジャンプ先とブロック名が合っているか確認してください"},
    {126, "ジャンプアドレスが見つかりませんでした。\nジャンプ命令がないテキストファイルは拡張子をZM4にして読み込めます。"},
    {127, "ZM4プログラムの変更に成功しました。\nジャンプアドレスを%1ヶ所書き変えました。"},
    {128, "オリジナルのプログラムに上書きする事ができます。\n上書きしますか？\nいいえを答えるとプログラムは最後に追加されます。"},
    {129, "プログラム[%1バイト]は元のプログラム領域[%2バイト]に納まらないので最後に追加して書き込まれます。"},
    {130, "ソースファイルの合計が16MBを超えるため読み込めません。\n%1"},
    {131, "バイナリプログラムが1MBを超えました。\nプログラムが大きすぎます。"},
    {132, "ファイル名が長すぎます。\nファイル名は126文字までにしてください。"},
    {133, "呼び出すプログラムのパスが長すぎます。\n%1"},
    {140, "設定ファイルに書き込めませんでした。\n%1\n変更した設定は保存されません。"},
    {141, "バイナリープログラムの書き込みに失敗しました\n%1"},
    {150, "ZM4ファイルがテキストファイルと同じファイルになるため書き込めません。\n%1"},
    {160, "プログラムはSTARTUP.BINに書き込みましたが、REMOTE.LOGを書き込めなかったため実行は開始されません。\n%1"},
    {161, "%1をFlashAirに転送しています。"},
    {162, "FlashAirのホスト名[%1]が正しくありません。\nホスト名、またはホスト名:ポート番号で指定してください。"},
};

}  // namespace

std::string_view MessageText(int number) {
  for (const Entry& e : kCatalogue) {
    if (e.number == number) return e.text;
  }
  return {};
}

std::string FormatMessage(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      size_t index = static_cast<size_t>(text[i + 1] - '1');
      if (index < args.size()) out += args[index];
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string MessageText(int number, const std::vector<std::string>& args) {
  return FormatMessage(MessageText(number), args);
}

Answer ShowMessage(UserInterface& ui, int number, Buttons buttons, Icon icon,
                   const std::vector<std::string>& args) {
  return ui.ShowMessage(number, MessageText(number, args), buttons, icon);
}

Answer ShowText(UserInterface& ui, const std::string& text, Buttons buttons, Icon icon) {
  return ui.ShowMessage(0, text, buttons, icon);
}

}  // namespace zab
