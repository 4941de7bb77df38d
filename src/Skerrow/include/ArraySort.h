// In-place quick sorts of plain arrays, with a companion array carried along by the "Pair"
// forms. Strings compare in the byte order of the legacy code page. Each returns 1; with fewer
// than two elements, or when a copy fails, 0 with the last error ERROR_INVALID_PARAMETER.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

int SortStringArray(CString* items, int count, int ascending);
int SortStringArrayPair(CString* keys, CString* companions, int count, int ascending);
int SortDWordArray(std::uint32_t* items, int count, int ascending);
int SortDWordArrayPair(std::uint32_t* keys, std::int32_t* companions, int count, int ascending);
