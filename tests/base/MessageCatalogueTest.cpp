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

// The messages zabc prints on standard output are messages of the catalogue that tell what went
// well, never a question: a question is asked where trouble is told.
TEST(MessageCatalogue, SuccessMessagesAreCatalogueMessagesAndNoQuestions) {
  for (const int number : kSuccessMessages) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(MessageText(number).empty());
    for (const QuestionForm& q : kQuestions) EXPECT_NE(MessageNumber(q.id), number);
  }
  EXPECT_TRUE(IsSuccessMessage(105));
  EXPECT_TRUE(IsSuccessMessage(192));
  EXPECT_FALSE(IsSuccessMessage(108));  // the write that failed
  EXPECT_FALSE(IsSuccessMessage(0));    // a text without a number
}

}  // namespace
}  // namespace zab
