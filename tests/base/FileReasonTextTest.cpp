// The system's reason for a failure with a file in the user's language: one text per class of
// error, whatever the system's locale says, with the file after it.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/Diagnostic.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

SystemError At(int code, const std::string& path, long systemCode = 0) {
  SystemError error{code, path};
  error.systemCode = systemCode;
  return error;
}

TEST(FileReasonInJapanese, EachErrorNumberReadsAsTheTextOfItsClass) {
  const struct {
    SystemError error;
    std::string reason;
  } cases[] = {
      {At(ENOENT, "/card/STARTUP.BIN"),
       "ファイルまたはフォルダーが見つかりません: /card/STARTUP.BIN"},
      {At(EACCES, "/card/STARTUP.BIN"),
       "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): /card/STARTUP.BIN"},
      {At(EPERM, "a.bin"),
       "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): a.bin"},
      {At(EROFS, "a.bin"), "読み取り専用のディスクまたは書き込み禁止のカードです: a.bin"},
      {At(ENOTDIR, "a/b.bin"), "パスの途中にフォルダーではないファイルがあります: a/b.bin"},
      {At(EEXIST, "a.bin"), "同じ名前のファイルがすでにあります: a.bin"},
      {At(ENOSPC, "a.bin"), "ディスクの空き容量が足りません: a.bin"},
      {At(EFBIG, "a.bin"), "ファイルが大きすぎます: a.bin"},
      {At(ENAMETOOLONG, "a.bin"), "ファイル名またはパスが長すぎます: a.bin"},
      {At(EBUSY, "a.bin"), "他のプログラムが使用中です: a.bin"},
      {At(EIO, "a.bin"),
       "ディスクまたはカードの準備ができていないか、読み書きに失敗しました: a.bin"},
      // 0 stands for an error the system did not name: read as EIO, as its English words are.
      {At(0, "a.bin"), "ディスクまたはカードの準備ができていないか、読み書きに失敗しました: a.bin"},
      {At(kReadBackDiffers, "a.bin"), "書き込んだ内容を読み返すと一致しません: a.bin"},
      // Any other error is told with its number (EDOM is 33 on every system the tool runs on).
      {At(EDOM, "a.bin"), "システムエラーが発生しました(エラー番号33): a.bin"},
      // Without a known file, the class's text alone.
      {At(ENOENT, ""), "ファイルまたはフォルダーが見つかりません"},
  };
  static_assert(EDOM == 33);
  for (const auto& c : cases) {
    EXPECT_EQ(FileReasonInJapanese(c.error), c.reason) << c.error.code;
  }
}

TEST(FileReasonInJapanese, AFolderAndAPathThatIsNeitherFileNorFolderAreToldApart) {
  test::TempDir dir;
  EXPECT_EQ(FileReasonInJapanese(At(EISDIR, dir.path())),
            "ファイルではなくフォルダーです: " + dir.path());
#ifndef _WIN32
  // A device: the file layer refuses it with EISDIR as well.
  EXPECT_EQ(FileReasonInJapanese(At(EISDIR, "/dev/null")),
            "通常のファイルではありません: /dev/null");
#endif
}

TEST(FileReasonInJapanese, TheSystemsOwnCodeSortsWhereItIsFinerThanErrno) {
#ifdef _WIN32
  // Windows codes by their numbers: a file open in another program and a write-protected card
  // both come as EACCES, a card that is not ready as EIO.
  const struct {
    long code;
    int error;
    std::string reason;
  } cases[] = {
      {32, EACCES, "他のプログラムが使用中です: a.bin"},  // ERROR_SHARING_VIOLATION
      {33, EACCES, "他のプログラムが使用中です: a.bin"},  // ERROR_LOCK_VIOLATION
      {19, EACCES,
       "読み取り専用のディスクまたは書き込み禁止のカードです: a.bin"},  // ERROR_WRITE_PROTECT
      {5, EACCES,
       "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): a.bin"},  // ERROR_ACCESS_DENIED
      {21, EIO,
       "ディスクまたはカードの準備ができていないか、読み書きに失敗しました: a.bin"},  // ERROR_NOT_READY
      {112, ENOSPC, "ディスクの空き容量が足りません: a.bin"},          // ERROR_DISK_FULL
      {3, ENOENT, "ファイルまたはフォルダーが見つかりません: a.bin"},  // ERROR_PATH_NOT_FOUND
      // A code without a class of its own keeps the errno value's; "other" tells the code.
      {87, EIO, "ディスクまたはカードの準備ができていないか、読み書きに失敗しました: a.bin"},
      {1359, EDOM, "システムエラーが発生しました(エラー番号1359): a.bin"},
  };
#else
  // No system codes here: whatever stands in the field, errno decides.
  const struct {
    long code;
    int error;
    std::string reason;
  } cases[] = {
      {32, EACCES, "アクセスが拒否されました(書き込みが禁止されているか、権限がありません): a.bin"},
  };
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(FileReasonInJapanese(At(c.error, "a.bin", c.code)), c.reason) << c.code;
  }
}

TEST(FileReasonInJapanese, TheEnglishReasonForTheCommandLineStaysTheSystems) {
  // The Japanese reason is added for the window; the English line keeps its words.
  const SystemError error = At(ENOENT, "/card/X.BIN");
  EXPECT_EQ(FileReason(error), "/card/X.BIN: No such file or directory");
  EXPECT_EQ(FileReasonInMessage(error), "/card/X.BIN (No such file or directory)");
}

}  // namespace
}  // namespace zab
