// Real files that cannot be read or written: the messages 103, 104, 108 and 141 carry, beside
// their unchanged text and the English line for the command line, the reason in Japanese for the
// window.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "compiler/SourceLoader.h"
#include "output/DispatchLookup.h"
#include "output/ImageWriterTestSupport.h"

namespace zab {
namespace {

using namespace zab::test;

const std::string kNotFound = "ファイルまたはフォルダーが見つかりません: ";

void MakeReadOnly(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FileReasonsForTheWindow, AMissingProgramOrBinaryIsToldWithItsReason) {
  WriterFixture f;
  const std::string missingSource = f.dir.File("missing.ZM4");
  const std::string missingBinary = f.dir.File("missing.BIN");
  std::optional<DispatchSlot> slot;
  const struct {
    const char* what;
    Status status;
    int number;
    std::string detail;
    std::string reason;
  } cases[] = {
      {"program", LoadMainProgram(f.context, missingSource), 103,
       missingSource + ": No such file or directory", kNotFound + missingSource},
      {"binary", LoadBinaryProgram(f.context, missingBinary), 104,
       missingBinary + ": No such file or directory", kNotFound + missingBinary},
      {"start-up image", LookupDispatch(f.context, f.startup, slot, false), 104,
       f.startup + ": No such file or directory", kNotFound + f.startup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.status.ok());
    ASSERT_EQ(c.status.failures().size(), 1u);
    const Diagnostic& d = c.status.failure();
    EXPECT_EQ(d.Number(), c.number);
    EXPECT_EQ(d.detail, c.detail);
    EXPECT_EQ(d.reason, c.reason);
  }
}

TEST(FileReasonsForTheWindow, AWriteThatCannotBeMadeIsToldWithItsReason) {
  WriterFixture f;
  // 108: nothing could be opened (the folder is not there); the reason line names the file.
  const std::string inMissingFolder = f.dir.File("gone/prog.bin");
  Status status = WriteImage(inMissingFolder, f.context, 0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.failure().Number(), 108);
  EXPECT_EQ(status.failure().Text(), "バイナリープログラムの書き込みに失敗しました");
  EXPECT_EQ(status.failure().detail, inMissingFolder + ": No such file or directory");
  EXPECT_EQ(status.failure().reason, kNotFound + inMissingFolder);

  // 141: a read-only file; its text keeps the system's English words as today.
  const std::string readOnly = f.dir.File("prog.bin");
  WriteBytes(readOnly, Bytes(4, 0x55));
  MakeReadOnly(readOnly);
  status = WriteImage(readOnly, f.context, 0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.failure().Number(), 141);
  EXPECT_EQ(status.failure().Text(),
            "バイナリープログラムの書き込みに失敗しました\n" + readOnly + " (Permission denied)");
  EXPECT_EQ(status.failure().reason,
            "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): " + readOnly);
  EXPECT_EQ(ReadBytes(readOnly), Bytes(4, 0x55));
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace zab
