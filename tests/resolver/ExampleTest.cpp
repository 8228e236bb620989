// The example text source in examples/ still becomes the example ZM4 file beside it.
#include <filesystem>

#include "ResolverTestSupport.h"

namespace zab::test {
namespace {

TEST_F(ResolverTest, ExampleTextBecomesTheExampleZm4File) {
  const std::string examples = ZAB_EXAMPLES_DIR;
  std::filesystem::copy_file(examples + "/walk_named.TXT", textPath);
  context.ui = &ui;
  ASSERT_TRUE(ShowIfFailed(*context.ui, ResolveBlockNames(context, textPath)));
  EXPECT_EQ(ReadBytes(zm4Path), ReadBytes(examples + "/walk_named.ZM4"));
  EXPECT_EQ(ui.boxes.back().text, Success(3));
}

}  // namespace
}  // namespace zab::test
