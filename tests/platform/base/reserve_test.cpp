// Address space set aside ahead of use: far more than the machine's memory can be reserved, and
// committed pages anywhere in it read as zero and keep what is written.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <thread>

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

// Pages touched ahead keep their values, and a range settled or released while its pages are
// still queued is left alone: the touching thread would fault on a page given back.
TEST(Reserve, TouchingAheadStopsAtARangeSettledOrReleased) {
  const std::size_t page = orvex::ReservePageSize();
  constexpr std::size_t kPages = 4096;
  char* range = static_cast<char*>(orvex::ReserveRange(kPages * page));
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(orvex::CommitRange(range, kPages * page));
  for (std::size_t p = 0; p < kPages; p += 64) range[p * page] = static_cast<char>(p / 64 + 1);
  orvex::TouchAhead(range, kPages * page);
  // The middle given back: queued work there is cut out, the rest still touched.
  char* middle = range + kPages / 4 * page;
  orvex::Settle(middle, kPages / 2 * page);
  ASSERT_EQ(munmap(middle, kPages / 2 * page), 0);
  orvex::Settle(range, kPages * page);
  for (std::size_t p = 0; p < kPages; p += 64)
    if (p < kPages / 4 || p >= kPages * 3 / 4) EXPECT_EQ(range[p * page], static_cast<char>(p / 64 + 1)) << p;
  orvex::TouchAhead(range, kPages / 4 * page);
  orvex::ReleaseRange(range, kPages * page);
  // A range released at once after it was queued.
  for (int round = 0; round < 8; ++round) {
    char* next = static_cast<char*>(orvex::ReserveRange(kPages * page));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(orvex::CommitRange(next, kPages * page));
    orvex::TouchAhead(next, kPages * page);
    orvex::ReleaseRange(next, kPages * page);
  }
  // Work is done in order: once a page queued last is touched, nothing queued before is left to
  // fall on a page given back.
  char* last = static_cast<char*>(orvex::ReserveRange(page));
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(orvex::CommitRange(last, page));
  orvex::TouchAhead(last, page);
  unsigned char in = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((mincore(last, page, &in) != 0 || !(in & 1)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(in & 1) << "the page queued last was not touched";
  orvex::ReleaseRange(last, page);
}
