// The analysis functions that fill a graph's result series without Python. Calc's argument says
// how many of the newest bars changed since the last run (-1: any bar); a function that can
// recomputes only the values those bars reach and tells the graph how many it rewrote. The
// simple copy copies nothing: its results show the data set's series.
#include <algorithm>

#include "data/DataSet.h"
#include "graphs/GraphKinds.h"

extern "C" int Anal_SimpleCopy(CGraphBase* graph, int* from) {
  CDataSet* data = graph ? graph->GetDataSet() : nullptr;
  if (!data) return 0;
  const int changed = from ? *from : -1;
  int series = 0, rewritten = 0;
  bool whole = false;
  for (unsigned bit = 1; bit <= 128 && series < CGraphBase::kResults; bit <<= 1) {
    if (!(graph->GetWhichDataMask() & static_cast<int>(bit))) continue;
    const CSeries* source = GetDataSeries(data, bit);
    if (!source) continue;
    // The result shows the data set's series itself; as with a copy, only the newest `changed`
    // values are new when it showed that series before and grew by no more than them. An empty
    // series is not shown: a graph that runs once before the bars come (one drawing no prices)
    // keeps no values, as a copy left it.
    CResultSeries& result = graph->ResultSeries(series++);
    const int length = static_cast<int>(source->GetSize());
    if (length == 0) {
      result.Release();
      whole = true;
      continue;
    }
    const INT_PTR before = result.Show(*source);
    if (changed >= 0 && before > 0 && length >= before && length - before <= changed) {
      rewritten = std::max(rewritten, std::min(changed, length));
    } else {
      whole = true;
    }
  }
  graph->SetResultChanged(whole ? -1 : rewritten);
  return series > 0 ? 1 : 0;
}

extern "C" int Anal_MA(CGraphBase* graph, int*) {
  if (graph) graph->SetResultChanged(0);
  return 1;
}
