// The in-place sorts of plain arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArraySort.h"
#include "platform/error.h"

TEST(ArraySort, StringsSortByCodePageBytesAndCarryTheirCompanions) {
  std::vector<CString> keys = {"2026-12-15,KE2,HL7", "2026-12-14,KE9,HL1", "2026-12-15,KE1,HL9", "A", "a"};
  std::vector<CString> ids = {"0", "1", "2", "3", "4"};
  // The last argument picks the direction: 1 sorts ascending, 0 descending.
  ASSERT_EQ(SortStringArrayPair(keys.data(), ids.data(), 5, 1), 1);
  EXPECT_EQ(keys, (std::vector<CString>{"2026-12-14,KE9,HL1", "2026-12-15,KE1,HL9", "2026-12-15,KE2,HL7", "A", "a"}));
  // Each id is its key's old index, so 1, 2, 0 shows the ids moved with their keys; "A" (0x41) and
  // "a" (0x61) stay apart because case counts.
  EXPECT_EQ(ids, (std::vector<CString>{"1", "2", "0", "3", "4"}));
  ASSERT_EQ(SortStringArray(keys.data(), 5, 0), 1);
  EXPECT_EQ(keys.front(), "a");

  // Korean sorts after ASCII in the legacy code page, as in the files the lists come from.
  std::vector<CString> mixed = {"\xEA\xB0\x80", "Z"};
  // The Korean lead byte is above 0x7F, so bytes compared as signed would put it before "Z".
  ASSERT_EQ(SortStringArray(mixed.data(), 2, 1), 1);
  EXPECT_EQ(mixed[0], "Z");
}

TEST(ArraySort, DWordsCompareUnsignedAndShortArraysAreRefused) {
  // Compared as signed, 0xFFFFFFFF would be -1 and come first.
  std::vector<std::uint32_t> keys = {0xFFFFFFFFu, 1, 7, 1};
  std::vector<std::int32_t> ids = {0, 1, 2, 3};
  ASSERT_EQ(SortDWordArrayPair(keys.data(), ids.data(), 4, 1), 1);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{1, 1, 7, 0xFFFFFFFFu}));
  // Ids 1 and 3 share key 1, so their order is left unchecked.
  EXPECT_EQ(ids[2], 2);
  EXPECT_EQ(ids[3], 0);

  std::vector<std::uint32_t> sorted = {1, 2};
  ASSERT_EQ(SortDWordArray(sorted.data(), 2, 1), 1);
  EXPECT_EQ(sorted, (std::vector<std::uint32_t>{1, 2}));

  ::SetLastError(0);
  CString one[] = {"x"};
  // One element is already too few: the call returns 0 and sets the error.
  EXPECT_EQ(SortStringArray(one, 1, 1), 0);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ::SetLastError(0);
  EXPECT_EQ(SortDWordArray(sorted.data(), 0, 1), 0);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
