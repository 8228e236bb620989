#include <gtest/gtest.h>

#include "base/MessageCatalogue.h"

namespace zab {
namespace {

TEST(MessageCatalogue, ReplacesPlaceholdersInExactTexts) {
  EXPECT_EQ(MessageText(127, {"3"}),
            "ZM4プログラムの変更に成功しました。\nジャンプアドレスを3ヶ所書き変えました。");
  EXPECT_EQ(MessageText(129, {"300", "200"}),
            "プログラム[300バイト]は元のプログラム領域[200バイト]"
            "に納まらないので最後に追加して書き込まれます。");
  EXPECT_EQ(MessageText(101), "バージョン情報 ZabCompiler(&A)...");
  EXPECT_TRUE(MessageText(118).empty());
}

}  // namespace
}  // namespace zab
