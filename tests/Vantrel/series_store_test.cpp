// The store of spare long series: what it keeps and hands out, its bounds, and a chart loaded after
// another writing its prices and results into the storage the first one left, with the same values.
#include <set>
#include <vector>

#include "data/SeriesStore.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

std::vector<double> Values(const CArray<double, double>& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

}  // namespace

TEST(SeriesStore, HandsAKeptArrayToAWriterItFitsOnly) {
  // A length of its own, so that no array another test left can fit better.
  constexpr INT_PTR kKept = 70001;
  CArray<double, double> kept;
  vantrel::SizeForWrite(kept, kKept);
  const double* storage = kept.GetData();
  vantrel::ReleaseSeries(kept);
  EXPECT_TRUE(kept.IsEmpty());
  CArray<double, double> small;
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
  std::vector<CArray<double, double>> made(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CArray<double, double>& series = made[i];
    vantrel::SizeForWrite(series, c.count);
    EXPECT_EQ(series.GetSize(), c.count) << c.why;
    EXPECT_EQ(series.GetData() == storage, c.takesKept) << c.why;
  }

  // A series long enough for the writer keeps its own storage and only changes its length.
  CArray<double, double> own;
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
    CArray<double, double> series;
    vantrel::SizeForWrite(series, vantrel::kSeriesStoreMinimum);
    vantrel::ReleaseSeries(series);
  }
  EXPECT_LE(vantrel::SeriesStoreArrays(), 64);
  // Five arrays of a quarter of the bound each, all in use at once and then handed in: the oldest
  // goes.
  const INT_PTR quarter = vantrel::kSeriesStoreBytes / 4 / static_cast<INT_PTR>(sizeof(double));
  std::vector<CArray<double, double>> inUse(5);
  for (CArray<double, double>& series : inUse) vantrel::SizeForWrite(series, quarter);
  for (CArray<double, double>& series : inUse) {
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
    for (const CArray<double, double>* s : {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow,
                                            &data.m_arrClose, &data.m_arrVolume})
      left.insert(s->GetData());
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < CGraphBase::kResults; ++k) {
        const CArray<double, double>& series = first.Graph(g)->GetResult(k);
        before.push_back(Values(series));
        if (series.GetSize() >= vantrel::kSeriesStoreMinimum) left.insert(series.GetData());
      }
  }
  Pane second(graphs, kBars);
  CDataSet& data = second.Data();
  for (const CArray<double, double>* s : {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow,
                                          &data.m_arrClose, &data.m_arrVolume})
    EXPECT_TRUE(left.count(s->GetData())) << "a price series has fresh storage";
  int taken = 0;
  for (int g = 0, i = 0; g < 3; ++g)
    for (int k = 0; k < CGraphBase::kResults; ++k, ++i) {
      const CArray<double, double>& series = second.Graph(g)->GetResult(k);
      ASSERT_EQ(Values(series), before[static_cast<std::size_t>(i)]) << "graph " << g << " series " << k;
      if (series.IsEmpty()) continue;
      EXPECT_TRUE(left.count(series.GetData())) << "graph " << g << " series " << k << " has fresh storage";
      ++taken;
    }
  EXPECT_GE(taken, 4 + 1 + 1) << "the candles' four series, the averages and the volume";
}
