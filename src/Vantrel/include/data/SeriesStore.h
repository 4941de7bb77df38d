// The storage of a chart's long series: the price history of its data sets and the results of its
// graphs. A series of 100,000 bars is 800 KB, and on a busy machine touching that much freshly
// mapped memory for the first time costs more than computing the series: so a chart writes its
// series into storage it already has, and a chart (or a data set, or a graph) that goes away hands
// its large arrays to one store shared by the process, from which the next load takes them. A chart
// loaded again, or a new chart in the same process, then writes into pages already mapped.
#pragma once

#include "data/Series.h"
#include "platform/array.h"
#include "platform/types.h"

namespace vantrel {

// Gives `series` exactly `count` elements for a writer that sets every one of them: the values
// are left as they are (nothing is zeroed or copied), and storage too small for `count` is traded
// for a spare array of the store when it has one of a fitting size. A count of 0 or less empties it.
void SizeForWrite(CSeries& series, INT_PTR count);

// Hands the series' storage to the store for the next load and leaves the series empty; a short
// series is only emptied. The store keeps at most kSeriesStoreBytes, dropping its oldest arrays.
void ReleaseSeries(CSeries& series);

// What the store holds: arrays of at least kSeriesStoreMinimum elements, kSeriesStoreBytes in all.
constexpr INT_PTR kSeriesStoreMinimum = 4096;  // shorter ones come from the allocator's pools
constexpr INT_PTR kSeriesStoreBytes = 64 << 20;

// The arrays and bytes the store holds now (for tests and benches).
INT_PTR SeriesStoreArrays();
INT_PTR SeriesStoreBytes();

}  // namespace vantrel
