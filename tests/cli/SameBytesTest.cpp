// The same program gives the same image on every system: the examples and a set of generated
// programs (with calls written in another letter case and in code page 932) are compiled by zabc
// from a folder with a Japanese name and compared with the images the Linux build wrote once,
// committed under fixtures/same-bytes/expected.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Paths.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::ShellQuote;

const std::string kFixtures = std::string(ZAB_FIXTURES_DIR) + "/same-bytes";

void CopyInto(const std::string& from, const std::string& folder, const std::string& name) {
  test::WriteBytes(JoinPath(folder, name), test::ReadBytes(JoinPath(from, name)));
}

TEST(SameBytes, ExamplesAndGeneratedProgramsCompileToTheImagesTheLinuxBuildWrote) {
  test::TempDir dir;
  const std::string folder = dir.File("ロボット 動作");  // a program folder with a Japanese name
  std::filesystem::create_directory(FsPath(folder));
  for (const char* name : {"GEN1.ZM4", "GEN2.ZM4", "GEN3.ZM4", "GEN4.ZM4", "GEN5.ZM4", "GEN6.ZM4",
                           "Sub.ZM4", "ループ.ZM4"}) {
    CopyInto(kFixtures, folder, name);
  }
  for (const char* name : {"wave.ZM4", "wave_arm.ZM4", "walk_named.ZM4"}) {
    CopyInto(ZAB_EXAMPLES_DIR, folder, name);
  }

  const struct {
    const char* program;
    const char* image;
  } cases[] = {
      {"wave.ZM4", "wave.BIN"}, {"walk_named.ZM4", "walk_named.BIN"},
      {"GEN1.ZM4", "GEN1.BIN"}, {"GEN2.ZM4", "GEN2.BIN"},
      {"GEN3.ZM4", "GEN3.BIN"}, {"GEN4.ZM4", "GEN4.BIN"},
      {"GEN5.ZM4", "GEN5.BIN"}, {"GEN6.ZM4", "GEN6.BIN"},
  };
  for (const auto& c : cases) {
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
    const test::Bytes expected = test::ReadBytes(kFixtures + "/expected/" + c.image);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(test::ReadBytes(image), expected);
  }
}

}  // namespace
}  // namespace zab
