// The memory a process's first chart writes is touched ahead when the chart library is loaded: the
// series of a first chart and the heap blocks of its averages are written without a page fault.
#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "data/WarmMemory.h"
#include "vantrel_test_util.h"

namespace {

long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// What this process's first writes cost, taken before any test could take the warmed memory.
struct FirstWrites {
  INT_PTR storeArrays = 0;
  long seriesFaults = 0;
  long heapFaults = 0;
};
FirstWrites g_firstWrites;

class WarmMemoryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    vantrel::WaitForWarmMemory();
    g_firstWrites.storeArrays = vantrel::SeriesStoreArrays();
    // A first chart of 10,000 bars: its data set's seven series and five averages' results.
    std::vector<CSeries> series(12);
    long before = ThreadPageFaults();
    for (CSeries& s : series) {
      vantrel::SizeForWrite(s, 10000);
      for (double& v : s) v = 1;
    }
    g_firstWrites.seriesFaults = ThreadPageFaults() - before;
    for (CSeries& s : series) vantrel::ReleaseSeries(s);
    // Making and painting a first chart take some 2.5 MiB of heap, in blocks as large as an
    // average's result.
    std::vector<void*> blocks(32);
    before = ThreadPageFaults();
    for (void*& block : blocks) {
      block = std::malloc(10000 * sizeof(double));
      std::fill_n(static_cast<double*>(block), 10000, 1.0);
    }
    g_firstWrites.heapFaults = ThreadPageFaults() - before;
    for (void* block : blocks) std::free(block);
  }
};

const auto* const g_warmMemoryEnvironment = ::testing::AddGlobalTestEnvironment(new WarmMemoryEnvironment);

}  // namespace

TEST(WarmMemory, TheFirstChartsSeriesAndHeapAreTouchedAhead) {
  EXPECT_EQ(g_firstWrites.storeArrays, vantrel::kWarmSeries);
  // Untouched, the twelve series would fault 240 pages and the heap blocks 640.
  EXPECT_LT(g_firstWrites.seriesFaults, 12);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
#endif
  EXPECT_LT(g_firstWrites.heapFaults, 32);
}
