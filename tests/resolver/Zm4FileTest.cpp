// Where the ZM4 file goes and how it is written: whole or not at all, the text source untouched.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "ResolverTestSupport.h"
#include "Zm4FileTestSupport.h"

namespace zab::test {
namespace {

// The ZM4 text kSource becomes (the block opens at 23 = 0x17).
const std::string kConverted = "<jump adr=\"0x00000017\"><medit><block name=\"a\"></medit>\n";

TEST(Zm4PathFor, ReplacesTheFileNamesExtension) {
  const struct {
    const char* text;
    const char* zm4;
  } cases[] = {
      {"prog.txt", "prog.ZM4"},
      {"/home/u/prog.TXT", "/home/u/prog.ZM4"},
      {"/home/u/prog.old.txt", "/home/u/prog.old.ZM4"},
      {"/home/u/prog", "/home/u/prog.ZM4"},
      {"/home/u/v1.2/prog", "/home/u/v1.2/prog.ZM4"},  // a dot in a folder name is no extension
      {"/home/u/.TXT", "/home/u/.ZM4"},
      {"/home/u/\x83\x5C.txt", "/home/u/\x83\x5C.ZM4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Zm4PathFor(c.text), c.zm4) << c.text;
}

TEST_F(ResolverTest, ReplacesAnExistingZm4FileWholeAndLeavesTheTextAlone) {
  textPath = dir.File("prog.txt");
  WriteFile(zm4Path, std::string(500, 'x'));  // an older, longer file of the same name
  ASSERT_TRUE(Resolve(kSource));
  EXPECT_EQ(ReadText(zm4Path), kConverted);
  EXPECT_EQ(ReadText(textPath), kSource);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"prog.txt", "prog.ZM4"}));
}

TEST_F(ResolverTest, TextThatWouldBeItsOwnZm4FileIsNotOverwritten) {
  textPath = zm4Path;  // a text source already named prog.ZM4
  EXPECT_FALSE(Resolve(kSource));
  EXPECT_EQ(ReadText(zm4Path), kSource);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].number, 150);
  EXPECT_EQ(ui.boxes[0].text,
            "ZM4ファイルがテキストファイルと同じファイルになるため書き込めません。\n" + zm4Path);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Error);
}

TEST_F(ResolverTest, AReadOnlyZm4FileIsKeptAnd108GivesTheReasonInJapaneseForTheWindow) {
  namespace fs = std::filesystem;
  WriteFile(zm4Path, "old program");
  WriteFile(textPath, kSource);
  fs::permissions(zm4Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  context.ui = &ui;
  const Status status = ResolveBlockNames(context, textPath);
  fs::permissions(zm4Path, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_FALSE(status.ok());
  const Diagnostic& d = status.failure();
  EXPECT_EQ(d.Number(), 108);
  // The text keeps the system's English words as the command line shows them.
  EXPECT_EQ(d.Text(), kWriteFailed + "\n" + zm4Path + "\n" + std::strerror(EACCES));
  EXPECT_EQ(d.reason,
            "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): " + zm4Path);
  EXPECT_EQ(ReadText(zm4Path), "old program");
}

}  // namespace
}  // namespace zab::test
