// A file name in an image may hold any byte; the listing keeps one instruction per line.
#include <gtest/gtest.h>

#include "compiler/Listing.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using test::Bytes;

TEST(ListingControlBytes, LineBreaksInANameAreShownEscaped) {
  // Found by the listing fuzzer: a line feed inside the name written to 0x600.
  const Bytes image = {0x90, 0x00, 0x06, 0x00, 0x00, 0x05, 'A', 0x0A, 0x0D, 'B', 0x00, 0x83};
  EXPECT_EQ(ListImage(image.data(), static_cast<int64_t>(image.size())),
            "00000000  90 00 06 00 00 05  OP_MEM_WRITE 0x600 n=5 41 0A 0D 42 00 \"A\\x0A\\x0DB\"\n"
            "0000000B  83                 OP_RETURN\n");
}

}  // namespace
}  // namespace zab
