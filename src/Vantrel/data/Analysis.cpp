// The analysis functions that fill a graph's result series without Python. Calc's argument says
// how many of the newest bars changed since the last run (-1: any bar); a function that can
// recomputes only the values those bars reach and tells the graph how many it rewrote.
#include <algorithm>
#include <cstring>

#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "graphs/GraphKinds.h"

namespace {

// Brings a result series up to `length` values for a run that rewrites only the newest ones:
// bars that arrived at the front get room there. False when only a full run can follow.
bool MakeRoom(CSeries& result, int length, int changed) {
  const int old = static_cast<int>(result.GetSize());
  if (changed < 0 || old == 0 || length < old || length - old > changed) return false;
  if (length > old) result.InsertAt(0, 0.0, length - old);
  return true;
}

void Store(CSeries& result, const double* values, int count, bool whole) {
  if (whole) vantrel::SizeForWrite(result, count);
  if (count > 0) std::memcpy(result.GetData(), values, static_cast<std::size_t>(count) * sizeof(double));
}

}  // namespace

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
    CSeries& result = graph->GetResult(series++);
    const int length = static_cast<int>(source->GetSize());
    if (MakeRoom(result, length, changed)) {
      const int count = std::min(changed, length);
      Store(result, source->GetData(), count, false);
      rewritten = std::max(rewritten, count);
    } else {
      Store(result, source->GetData(), length, true);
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
