// The store of spare long series: what it keeps and hands out, its bounds, and a chart loaded after
// another writing its prices and results into the storage the first one left, with the same values.
#include <sys/mman.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "data/SeriesStore.h"
#include "platform/reserve.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

std::vector<double> Values(const CSeries& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

}  // namespace

TEST(SeriesStore, HandsAKeptArrayToAWriterItFitsOnly) {
  // A length of its own, so that no array another test left can fit better.
  constexpr INT_PTR kKept = 70001;
  CSeries kept;
  vantrel::SizeForWrite(kept, kKept);
  const double* storage = kept.GetData();
  vantrel::ReleaseSeries(kept);
  EXPECT_TRUE(kept.IsEmpty());
  CSeries small;
  vantrel::SizeForWrite(small, 100);
  vantrel::ReleaseSeries(small);

  struct Case {
    INT_PTR count;
    bool takesKept;
    const char* why;
  };
  // In order: a writer that takes the array leaves none for the next.
  const Case cases[] = {
      {kKept + 1, false, "too short for the writer"},
      {kKept / 2 - 1, false, "more than twice what the writer needs"},
      {kKept - 5, true, "a fitting length"},
      {kKept, false, "already taken"},
  };
  // All kept alive, so that the allocator cannot hand out freed storage again.
  std::vector<CSeries> made(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CSeries& series = made[i];
    vantrel::SizeForWrite(series, c.count);
    EXPECT_EQ(series.GetSize(), c.count) << c.why;
    EXPECT_EQ(series.GetData() == storage, c.takesKept) << c.why;
  }

  // A series long enough for the writer keeps its own storage and only changes its length.
  CSeries own;
  vantrel::SizeForWrite(own, 9000);
  own[8999] = 7;
  const double* ownStorage = own.GetData();
  vantrel::SizeForWrite(own, 5000);
  EXPECT_EQ(own.GetData(), ownStorage);
  vantrel::SizeForWrite(own, 0);
  EXPECT_TRUE(own.IsEmpty());
}

TEST(SeriesStore, HoldsNoMoreThanItsBounds) {
  for (int i = 0; i < 70; ++i) {
    CSeries series;
    vantrel::SizeForWrite(series, vantrel::kSeriesStoreMinimum);
    vantrel::ReleaseSeries(series);
  }
  EXPECT_LE(vantrel::SeriesStoreArrays(), 64);
  // Five arrays of a quarter of the bound each, all in use at once and then handed in: the oldest
  // goes.
  const INT_PTR quarter = vantrel::kSeriesStoreBytes / 4 / static_cast<INT_PTR>(sizeof(double));
  std::vector<CSeries> inUse(5);
  for (CSeries& series : inUse) vantrel::SizeForWrite(series, quarter);
  for (CSeries& series : inUse) {
    vantrel::ReleaseSeries(series);
    EXPECT_LE(vantrel::SeriesStoreBytes(), vantrel::kSeriesStoreBytes);
  }
  EXPECT_GE(vantrel::SeriesStoreBytes(), 3 * vantrel::kSeriesStoreBytes / 4) << "the newest stay";
}

TEST(SeriesStore, AChartLoadedAfterAnotherWritesIntoTheStorageItLeft) {
  const std::string graphs =
      "<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
      "<GRAPH IDX='1' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>"
      "<GRAPH IDX='2' DATATYPE=\"Volume\" XAXIS='0' YAXIS='0'/>";
  constexpr int kBars = 6000;
  std::set<const double*> left;
  std::vector<std::vector<double>> before;
  {
    Pane first(graphs, kBars);
    CDataSet& data = first.Data();
    for (const CSeries* s : {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow,
                                            &data.m_arrClose, &data.m_arrVolume})
      left.insert(s->GetData());
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < CGraphBase::kResults; ++k) {
        const CSeries& series = first.Graph(g)->GetResult(k);
        before.push_back(Values(series));
        if (series.GetSize() >= vantrel::kSeriesStoreMinimum) left.insert(series.GetData());
      }
  }
  Pane second(graphs, kBars);
  CDataSet& data = second.Data();
  for (const CSeries* s : {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow,
                                          &data.m_arrClose, &data.m_arrVolume})
    EXPECT_TRUE(left.count(s->GetData())) << "a price series has fresh storage";
  int taken = 0;
  for (int g = 0, i = 0; g < 3; ++g)
    for (int k = 0; k < CGraphBase::kResults; ++k, ++i) {
      const CSeries& series = second.Graph(g)->GetResult(k);
      ASSERT_EQ(Values(series), before[static_cast<std::size_t>(i)]) << "graph " << g << " series " << k;
      if (series.IsEmpty()) continue;
      EXPECT_TRUE(left.count(series.GetData())) << "graph " << g << " series " << k << " has fresh storage";
      ++taken;
    }
  EXPECT_GE(taken, 4 + 1 + 1) << "the candles' four series, the averages and the volume";
}

TEST(Series, KeepsEveryIndexAsAnArrayWouldThroughInsertsAndRemovals) {
  // Each step done to a series and to a plain vector: the values must agree after every one,
  // across the room in front running out and being made again.
  struct Step {
    enum { Insert, Remove, Size, Add } op;
    INT_PTR index;
    INT_PTR count;
  };
  const Step steps[] = {
      {Step::Insert, 0, 1}, {Step::Insert, 0, 3}, {Step::Add, 0, 0},     {Step::Insert, 2, 2},
      {Step::Insert, 5, 1},   {Step::Insert, 8, 4}, {Step::Remove, 0, 1},  {Step::Remove, 1, 2},
      {Step::Remove, 6, 3},   {Step::Size, 30, 0},  {Step::Insert, 0, 40}, {Step::Insert, 31, 5},
      {Step::Remove, 0, 20},  {Step::Size, 12, 0},  {Step::Insert, 14, 2}, {Step::Insert, 0, 1},
      // Long enough to leave the heap for a range of its own, then grown at both ends and cut.
      {Step::Size, 3000, 0},  {Step::Insert, 0, 5000}, {Step::Insert, 6000, 3}, {Step::Add, 0, 0},
      {Step::Remove, 10, 7000}, {Step::Insert, 0, 9000}, {Step::Size, 40000, 0}, {Step::Remove, 0, 30000},
  };
  CSeries series;
  std::vector<double> expected;
  double next = 1;
  for (std::size_t s = 0; s < std::size(steps); ++s) {
    const Step& step = steps[s];
    // Inserting past the end grows the array to the index first.
    if (step.op == Step::Insert && step.index > static_cast<INT_PTR>(expected.size()))
      expected.resize(static_cast<std::size_t>(step.index));
    const auto at = expected.begin() + step.index;
    switch (step.op) {
      case Step::Insert:
        series.InsertAt(step.index, next, step.count);
        expected.insert(at, static_cast<std::size_t>(step.count), next);
        break;
      case Step::Remove:
        series.RemoveAt(step.index, step.count);
        expected.erase(at, at + step.count);
        break;
      case Step::Size:
        series.SetSize(step.index);
        expected.resize(static_cast<std::size_t>(step.index));
        break;
      case Step::Add:
        series.Add(next);
        expected.push_back(next);
        break;
    }
    // Distinct values, so that a value moved to the wrong place shows.
    for (INT_PTR i = 0; i < series.GetSize(); ++i) series[i] = next + static_cast<double>(i) / 1000;
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = next + static_cast<double>(i) / 1000;
    series.InsertAt(0, -next);
    expected.insert(expected.begin(), -next);
    ASSERT_EQ(Values(series), expected) << "after step " << s;
    next += 1;
  }
  CSeries copy = series;
  EXPECT_EQ(Values(copy), expected);
  copy.InsertAt(0, &series);
  EXPECT_EQ(copy.GetSize(), 2 * series.GetSize());
  EXPECT_EQ(copy[series.GetSize()], series[0]);
}

TEST(Series, ANewBarInFrontLeavesTheOlderValuesWhereTheyAre) {
  constexpr INT_PTR kBars = 200000;
  CSeries series;
  vantrel::SizeForWrite(series, kBars);
  for (INT_PTR i = 0; i < kBars; ++i) series[i] = static_cast<double>(i);
  // No new bar moves the older values: not the first after the series was filled, nor the ones
  // past an eighth of its length, where room made by moving would run out.
  constexpr int kNew = kBars / 8 + 5000;
  int moved = 0;
  const double* oldest = &series[kBars - 1];
  for (int bar = 1; bar <= kNew; ++bar) {
    series.InsertAt(0, -bar);
    if (&series[series.GetSize() - 1] != oldest) ++moved, oldest = &series[series.GetSize() - 1];
  }
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(series.GetSize(), kBars + kNew);
  EXPECT_EQ(series[0], -kNew);
  EXPECT_EQ(series[kNew], 0);
  EXPECT_EQ(series[kBars + kNew - 1], kBars - 1);
  // Handed to the store with its room, and taken back whole by a writer of that many values.
  const INT_PTR storage = series.Storage();
  vantrel::ReleaseSeries(series);
  CSeries next;
  vantrel::SizeForWrite(next, storage);
  EXPECT_EQ(next.GetSize(), storage);
  EXPECT_EQ(next.GetData() + storage - 1, oldest) << "the same storage";
}

// A fresh page costs the thread that first touches it a tenth of a millisecond and more on some
// machines: the pages in front of a long series are touched ahead by another thread, so that the
// new bars a chart paints take none on the painting thread, from the first one after a load on.
TEST(Series, NewBarsInFrontFaultNoPageOnTheWritingThread) {
  constexpr INT_PTR kBars = 200000;
  CSeries series;
  vantrel::SizeForWrite(series, kBars);
  for (INT_PTR i = 0; i < kBars; ++i) series[i] = static_cast<double>(i);
  const std::size_t page = orvex::ReservePageSize();
  constexpr int kNew = 4096;  // eight pages of new bars
  const auto pageOf = [page](const double* at) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) / page * page);
  };
  const auto resident = [&](const double* at) {
    unsigned char in = 0;
    return mincore(pageOf(at), page, &in) == 0 && (in & 1);
  };
  const double* furthest = series.GetData() - kNew;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!resident(furthest) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(resident(furthest)) << "the pages in front were not touched ahead";
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  for (int bar = 1; bar <= kNew; ++bar) series.InsertAt(0, -bar);
  getrusage(RUSAGE_THREAD, &after);
  EXPECT_EQ(after.ru_minflt - before.ru_minflt, 0);
  EXPECT_EQ(series[0], -kNew);
  EXPECT_EQ(series[kNew], 0);
}
