// Lists that grow with the bars, and sums over the bars kept from one push to the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantrel {

// What to make room for when `count` bars no longer fit. New bars come one at a time at the end:
// with a quarter more taken each time room runs out, the first new bar after a long history's
// load does not move every bar's copy to fresh memory (on 200,000 bars that move, and the pages it
// touches first, cost a tick many frames long).
inline std::size_t RoomAhead(std::size_t count) { return count + std::max<std::size_t>(count / 4, 4096); }

// Sizes a list that grows with the bars, keeping what it holds.
template <class T>
void SizeWithRoomAhead(std::vector<T>& list, std::size_t size) {
  if (size > list.capacity()) list.reserve(RoomAhead(size));
  list.resize(size);
}

// sums[p]: the sum of f(value) over the p oldest of `count` values (values[0] is the newest), for
// p up to count. Summed from the oldest bar, a push that changes only the newest bars adds their
// terms to the sums before them: the first kept + 1 sums stand, the rest are summed again.
template <class Values, class F>
void SumFromOldest(std::vector<double>& sums, int kept, const Values& values, int count, F&& f) {
  SizeWithRoomAhead(sums, static_cast<std::size_t>(std::max(0, count)) + 1);
  sums[0] = 0;
  for (int p = std::max(0, std::min(kept, count)); p < count; ++p)
    sums[static_cast<std::size_t>(p) + 1] = sums[static_cast<std::size_t>(p)] + f(values[count - 1 - p]);
}

}  // namespace vantrel
