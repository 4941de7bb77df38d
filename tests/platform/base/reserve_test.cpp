// Address space set aside ahead of use: far more than the machine's memory can be reserved, and
// committed pages anywhere in it read as zero and keep what is written.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/reserve.h"

TEST(Reserve, CommitsPagesAnywhereInARangeLargerThanMemory) {
  const std::size_t page = orvex::ReservePageSize();
  ASSERT_GT(page, 0u);
  constexpr std::size_t kRange = std::size_t{64} << 30;
  char* range = static_cast<char*>(orvex::ReserveRange(kRange));
  ASSERT_NE(range, nullptr);
  for (const std::size_t at : {std::size_t{0}, kRange / 2, kRange - 2 * page}) {
    ASSERT_TRUE(orvex::CommitRange(range + at, 2 * page)) << at;
    EXPECT_EQ(range[at], 0);
    EXPECT_EQ(range[at + 2 * page - 1], 0);
    std::memset(range + at, 7, 2 * page);
    EXPECT_EQ(range[at + page + 3], 7);
  }
  orvex::ReleaseRange(range, kRange);
}
