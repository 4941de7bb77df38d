#include "ArraySort.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/error.h"

namespace {

// Hoare partition around a copy of the middle key; the smaller side recurses and the larger one
// loops, so a long array cannot run the stack out. `less(a, b)` orders two keys; `swap(i, j)`
// exchanges the elements (and companions) at i and j.
template <class Key, class KeyAt, class Swap>
void QuickSort(int low, int high, bool ascending, KeyAt keyAt, Swap swap) {
  while (low < high) {
    const Key pivot = keyAt((low + high) / 2);
    int i = low, j = high;
    while (i <= j) {
      if (ascending) {
        while (keyAt(i) < pivot) ++i;
        while (pivot < keyAt(j)) --j;
      } else {
        while (pivot < keyAt(i)) ++i;
        while (keyAt(j) < pivot) --j;
      }
      if (i <= j) {
        if (i != j) swap(i, j);
        ++i;
        --j;
      }
    }
    if (j - low < high - i) {
      QuickSort<Key>(low, j, ascending, keyAt, swap);
      low = i;
    } else {
      QuickSort<Key>(i, high, ascending, keyAt, swap);
      high = j;
    }
  }
}

int Refuse() {
  ::SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Strings sort by their bytes in the legacy code page, as the files they come from are written.
int SortStrings(CString* keys, CString* companions, int count, int ascending) {
  if (!keys || count < 2) return Refuse();
  try {
    std::vector<std::string> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = orvex::Utf8ToCodePage(keys[i].str());
    auto keyAt = [&](int i) -> const std::string& { return order[static_cast<std::size_t>(i)]; };
    auto swap = [&](int i, int j) {
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
      std::swap(keys[i], keys[j]);
      if (companions) std::swap(companions[i], companions[j]);
    };
    QuickSort<std::string>(0, count - 1, ascending != 0, keyAt, swap);
  } catch (...) {
    return Refuse();
  }
  return 1;
}

int SortDWords(std::uint32_t* keys, std::int32_t* companions, int count, int ascending) {
  if (!keys || count < 2) return Refuse();
  auto keyAt = [&](int i) { return keys[i]; };
  auto swap = [&](int i, int j) {
    std::swap(keys[i], keys[j]);
    if (companions) std::swap(companions[i], companions[j]);
  };
  QuickSort<std::uint32_t>(0, count - 1, ascending != 0, keyAt, swap);
  return 1;
}

}  // namespace

int SortStringArray(CString* items, int count, int ascending) { return SortStrings(items, nullptr, count, ascending); }

int SortStringArrayPair(CString* keys, CString* companions, int count, int ascending) {
  if (!companions) return Refuse();
  return SortStrings(keys, companions, count, ascending);
}

int SortDWordArray(std::uint32_t* items, int count, int ascending) { return SortDWords(items, nullptr, count, ascending); }

int SortDWordArrayPair(std::uint32_t* keys, std::int32_t* companions, int count, int ascending) {
  if (!companions) return Refuse();
  return SortDWords(keys, companions, count, ascending);
}
