// zabc info and extract on a start-up image of 3 GiB: they read the first 192 KiB and the areas
// the dispatch calls, not the whole file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

TEST(LargeStartupImage, InfoAndExtractReadOnlyWhatTheyLookAt) {
  TempDir dir;
  const std::string startup = dir.File("STARTUP.BIN");
  // Word 5 calls a program 2 GiB into the file; the rest of the file is a hole.
  constexpr uint32_t kFar = 0x7FFF0000;
  StartupImageBuilder b(0x30000);
  b.Pattern(0x28100, 5, 0x28200).Call(0x28200, kFar);
  b.WriteTo(startup);
  {
    std::filesystem::resize_file(startup, kFar);
    FILE* f = std::fopen(startup.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    const Bytes program = Concat({{0xE0}, LE32(kFar + 10), Bytes(5, 0xD0), {0x83}});
    std::fwrite(program.data(), 1, program.size(), f);
    std::fclose(f);
    std::filesystem::resize_file(startup, 3ull << 30);
  }
  WriteFile(dir.File("none.csv"), "heading\n");  // a list of no words
  const auto started = std::chrono::steady_clock::now();
  std::string out, err;
  ASSERT_EQ(RunCommand(std::string(ZABC_PATH) + " info " + ShellQuote(startup) + " --words " +
                           ShellQuote(dir.File("none.csv")),
                       &out, &err),
            0)
      << err;
  EXPECT_EQ(out, startup +
                     ": 3221225472 bytes, 1 recognition words with a program\n"
                     "   5  -  offset 0x7FFF0000  size 2  (measured)\n");
  const std::string prog = dir.File("P5.BIN");
  ASSERT_EQ(RunCommand(std::string(ZABC_PATH) + " extract " + ShellQuote(startup) +
                           " --word 5 -o " + ShellQuote(prog),
                       &out, &err),
            0)
      << err;
  EXPECT_EQ(ReadBytes(prog), Concat({{0xE0}, LE32(10), Bytes(5, 0xD0), {0x83}}));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 10.0) << "reading the whole file took about 17 s";
  // The largest resident size of any command this suite has run so far: far below the file's.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "kilobytes";
}

}  // namespace
}  // namespace zab
