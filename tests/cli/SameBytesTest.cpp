// The same program gives the same image on every system: the examples and a set of generated
// programs (with calls written in another letter case and in code page 932) are compiled by zabc
// from a folder with a Japanese name and compared with the images the Linux build wrote once,
// committed under fixtures/same-bytes/expected.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Paths.h"
#include "support/SameBytesPrograms.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::ShellQuote;

TEST(SameBytes, ExamplesAndGeneratedProgramsCompileToTheImagesTheLinuxBuildWrote) {
  test::TempDir dir;
  const std::string folder = dir.File("ロボット 動作");  // a program folder with a Japanese name
  std::filesystem::create_directory(FsPath(folder));
  test::CopySameBytesPrograms(folder);

  for (const test::SameBytesCase& c : test::kSameBytesCases) {
    SCOPED_TRACE(c.program);
    const std::string image = JoinPath(folder, std::string("OUT-") + c.image);
    std::string err;
    ASSERT_EQ(
        test::RunCommand(std::string(ZABC_PATH) + " compile " +
                             ShellQuote(JoinPath(folder, c.program)) + " -o " + ShellQuote(image) +
                             " --settings " + ShellQuote(dir.File("ZabCompiler.ini")),
                         nullptr, &err),
        0)
        << err;
    const test::Bytes expected = test::SameBytesExpected(c);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(test::ReadBytes(image), expected);
  }
}

}  // namespace
}  // namespace zab
