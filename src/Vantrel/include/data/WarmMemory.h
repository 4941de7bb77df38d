// The memory a process's first chart writes, touched ahead. A page the process never wrote costs
// the system a fault and a cleared page on first write (up to a quarter of a millisecond each on a
// busy machine), and a first chart of 10,000 bars writes some 400 of them. So when the chart
// library is loaded a thread of its own touches a few series' storage for the store of spare
// arrays (data/SeriesStore.h) and a stretch of the loading thread's heap, while the chart is made
// and its data are asked for; the chart then writes into pages the process has touched.
#pragma once

namespace vantrel {

// When the warm-up has run the store holds kWarmSeries arrays of kWarmSeriesValues touched
// values (2 MiB), for series of half as many values and more (the store's rule of fit), and
// 3.75 MiB of the heap are touched, which making and painting the first chart take.
constexpr int kWarmSeries = 16;
constexpr int kWarmSeriesValues = 16384;

// True once the warm-up has ended; WaitForWarmMemory waits for that (for tests and benches) and
// gives how long the warm-up took on its thread, in milliseconds.
bool WarmMemoryReady();
double WaitForWarmMemory();

}  // namespace vantrel
