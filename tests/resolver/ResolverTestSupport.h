#pragma once
// A text source in a temporary folder, run through the resolver with a scripted prompter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/CompileContext.h"
#include "resolver/BlockNameResolver.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab::test {

// The message 127 text for `count` rewritten jumps.
inline std::string Success(int count) {
  return "ZM4プログラムの変更に成功しました。\nジャンプアドレスを" + std::to_string(count) +
         "ヶ所書き変えました。";
}

// The message 121 text about the target characters `shown`.
inline std::string Question121(const std::string& shown) {
  return "ジャンプアドレス[" + shown +
         "]が16進数アドレスのままになっています。ブロック名とみなしますか？\n"
         "いいえの場合はそのまま処理を続けます。";
}

class ResolverTest : public ::testing::Test {
 protected:
  // Writes `source` as prog.TXT and resolves it; the answers go to questions in order.
  bool Resolve(const std::string& source, const std::vector<Answer>& answers = {}) {
    WriteFile(textPath, source);
    for (Answer a : answers) ui.answers.push_back(a);
    context.ui = &ui;
    const bool ok = ShowIfFailed(*context.ui, ResolveBlockNames(context, textPath));
    EXPECT_TRUE(ui.answers.empty()) << "questions left unasked";
    return ok;
  }

  TempDir dir;
  std::string textPath = dir.File("prog.TXT");
  std::string zm4Path = dir.File("prog.ZM4");
  ScriptedUserInterface ui;
  CompileContext context{dir.File("ZabCompiler.ini")};
};

}  // namespace zab::test
