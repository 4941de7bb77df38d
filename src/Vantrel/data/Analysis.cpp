// The analysis functions that fill a graph's result series. Calc's argument says how many of the
// newest bars changed since the last run (-1: any bar); a function that can, recomputes only the
// values those bars reach and tells the graph how many it rewrote.
#include <algorithm>
#include <cstring>
#include <map>

#include "Quillon/Log.h"
#include "data/DataSet.h"
#include "data/Expression.h"
#include "graphs/GraphKinds.h"

namespace {

// Brings a result series up to `length` values for a run that rewrites only the newest ones:
// bars that arrived at the front get room there. False when only a full run can follow.
bool MakeRoom(CArray<double, double>& result, int length, int changed) {
  const int old = static_cast<int>(result.GetSize());
  if (changed < 0 || old == 0 || length < old || length - old > changed) return false;
  if (length > old) result.InsertAt(0, 0.0, length - old);
  return true;
}

void Store(CArray<double, double>& result, const double* values, int count, bool whole) {
  if (whole) result.SetSize(count);
  if (count > 0) std::memcpy(result.GetData(), values, static_cast<std::size_t>(count) * sizeof(double));
}

// Applies the argument and choice macros of the definition to a line's expression.
CString ExpandMacros(const CString& expression, const CChartPropData& def) {
  CString text = expression;
  for (int i = 1; i <= CChartPropData::kMaxArgs; ++i) {
    text.Replace(CString::Formatted("__nArg%d", i), CString::Formatted("%d", def.m_nArg[i - 1]));
    text.Replace(CString::Formatted("__dArg%d", i), CString::Formatted("%.4f", def.m_dArg[i - 1]));
  }
  CString value;
  if (def.GetMaTypeValue(value)) text.Replace("__matype", value);
  if (def.GetPriceTypeValue(value)) text.Replace("__pricetype", value);
  return text;
}

// Parsed expressions by their text: a line is parsed once, not at every tick.
const vantrel::CExpression* Parsed(const CString& text) {
  static std::map<CString, std::unique_ptr<vantrel::CExpression>> cache;
  auto found = cache.find(text);
  if (found != cache.end()) return found->second.get();
  auto expression = std::make_unique<vantrel::CExpression>();
  CString error;
  if (!expression->Parse(text, error)) {
    ORVEX_LOG(CLog::Warning, "Indicator expression \"%s\": %s", text.GetString(), error.GetString());
    expression.reset();
  }
  if (cache.size() > 4096) cache.clear();
  return cache.emplace(text, std::move(expression)).first->second.get();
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
    const CArray<double, double>* source = GetDataSeries(data, bit);
    if (!source) continue;
    CArray<double, double>& result = graph->GetResult(series++);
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

extern "C" int Anal_Python(CGraphBase* graph, int* from) {
  CDataSet* data = graph ? graph->GetDataSet() : nullptr;
  const CChartPropData& def = graph ? graph->GetPropData() : CChartPropData();
  if (!data || def.m_arrSubGraph.IsEmpty()) return 0;
  const int changed = from ? *from : -1;
  int rewritten = 0;
  bool whole = false;
  int result = 1;
  const int lines = std::min(static_cast<int>(def.m_arrSubGraph.GetSize()), static_cast<int>(CGraphBase::kResults));
  for (int k = 0; k < lines; ++k) {
    const CString& text = def.m_arrSubGraph[k].m_strPython;
    if (text.IsEmpty()) {
      result = 0;
      break;
    }
    // An expression that does not read keeps the series it had.
    const vantrel::CExpression* expression = Parsed(ExpandMacros(text, def));
    if (!expression) continue;
    CArray<double, double>& series = graph->GetResult(k);
    const int length = expression->GetLength(*data);
    if (MakeRoom(series, length, changed)) {
      const int count = std::min(length, changed + expression->GetReach());
      const std::vector<double> values = expression->Evaluate(*data, count);
      Store(series, values.data(), static_cast<int>(values.size()), false);
      rewritten = std::max(rewritten, count);
    } else {
      const std::vector<double> values = expression->Evaluate(*data, -1);
      Store(series, values.data(), static_cast<int>(values.size()), true);
      whole = true;
    }
  }
  graph->SetResultChanged(whole ? -1 : rewritten);
  return result;
}
