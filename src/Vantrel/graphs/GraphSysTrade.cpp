// The system-trading graph's model: the strategy it runs, the signal filter with its stop rules,
// the order events of real time and the context-menu commands.
#include "graphs/GraphSysTrade.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "ChartFunc.h"
#include "ContextMenu.h"
#include "ChartMath.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "Sheet.h"
#include "XAxis.h"
#include "XMLData.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "platform/file.h"
#include "systrade/SysTradeReport.h"

using vantrel::Cut;

namespace {

// The price `base` moved by v per cent (unit 0) or v points (unit 1) in the direction `sign`;
// false for any other unit, whose rule never fires.
bool Limit(int unit, double v, double base, int sign, double& limit) {
  // With a base of 200 and v = 5, sign -1 gives 190 under unit 0 and 195 under unit 1. When the
  // function returns false the limit is left unset, so a caller must test the result before
  // reading it.
  if (unit == 0) limit = base * (1 + sign * v * 0.01);
  else if (unit == 1) limit = base + sign * v;
  else return false;
  return true;
}

// One side of the filter: entries from `enter`, exits from `leave`, else the stop rules while a
// position is open.
template <typename Stop>
void FilterSide(const CSeries& enter, const CSeries& leave, int openCode, int closeCode,
                CSeries& codes, Stop stop) {
  const int a = static_cast<int>(enter.GetSize()), b = static_cast<int>(leave.GetSize());
  // Bars past the longer condition or past the code array are not visited. After a failed
  // calculation the code array is empty, so the walk does not start.
  const int top = std::min(std::max(a, b), static_cast<int>(codes.GetSize()));
  bool open = false;
  int entry = -1;
  // Index 0 is the newest bar, so counting down walks forward in time and the open position
  // carries from each bar to the next newer one.
  for (int i = top - 1; i >= 0; --i) {
    int code = 0;
    // An entry is taken only while no position is open, and its own bar tests neither the exit nor
    // the stops. A repeated entry signal during an open position falls through to the branches
    // below.
    if (i < a && enter[i] > 0 && !open) {
      open = true;
      entry = i;
      code = openCode;
    } else if (i < b && leave[i] > 0) {
      // An exit signal without an open position is stored as 0, so an exit code cannot appear
      // without an entry before it.
      code = open ? closeCode : 0;
      open = false;
    } else if (open) {
      // The stops are asked only when the exit condition is silent, so an exit signal outranks a
      // stop on the same bar. A stop that fires closes the position, and a later entry signal can
      // open a new one.
      code = stop(entry, i);
      if (code) open = false;
    }
    codes[i] = code;
  }
}

}  // namespace

CGraphSysTrade::CGraphSysTrade() { m_nObjType = GRAPH_SYSTRADE; }

// ---- the strategy ----

BOOL CGraphSysTrade::LoadSystem(const CSysTradeProp* strategy) {
  if (!strategy) return FALSE;
  m_SysTradeProp = *strategy;
  // The base class works on m_PropData, so the part of the strategy it knows is copied there too.
  m_PropData = m_SysTradeProp;
  return TRUE;
}

// Reads a strategy from the strategy folder, with or without the .xml ending in the name. Only
// m_SysTradeProp is replaced; a caller that needs m_PropData to match copies it afterwards, as
// ReadDataHook does.
BOOL CGraphSysTrade::LoadSystem(const CString& fileName) {
  CString name = fileName;
  // The length test keeps a name that is nothing but ".xml" from becoming empty.
  if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".xml") == 0) name = name.Left(name.GetLength() - 4);
  const CString path = vantrel::StrategyPath(name);
  if (path.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "The strategy \"%s\" is not a name in the strategy folder and is not read", name.GetString());
    return FALSE;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path.c_str(), error)) return FALSE;
  // The file is read into a copy, so a failed read leaves the current strategy as it was.
  CSysTradeProp read(m_SysTradeProp);
  if (!vantrel::LoadStrategy(name, read)) return FALSE;
  // The name in use is kept over the one in the file, because WritePropWhichData saves it as the
  // reference by which the strategy is found again.
  read.m_strName = m_SysTradeProp.m_strName;
  m_SysTradeProp = read;
  return TRUE;
}

// Lets the base read the node first, then uses the data name found in a CHARTDATA node as the
// strategy name. A strategy that cannot be loaded does not fail the node: the result is still 1
// and m_PropData stays as the base read it.
int CGraphSysTrade::ReadDataHook(orvex::XmlNode node) {
  if (!CGraphBase::ReadDataHook(node)) return 0;
  if (node.GetNodeName().CompareNoCase("CHARTDATA") != 0) return 1;
  m_SysTradeProp.m_strName = m_PropData.m_strWhichData;
  if (!m_SysTradeProp.m_strName.IsEmpty() && LoadSystem(m_SysTradeProp.m_strName + ".xml")) m_PropData = m_SysTradeProp;
  return 1;
}

// Saves only the strategy's name, escaped for XML, not its conditions. ReadDataHook loads the
// strategy file again by this name.
void CGraphSysTrade::WritePropWhichData(CChartPropData*, CChartPropData*, CFile& file, int indent) {
  WriteString(file, "<WHICHDATA>" + CXMLData::EscapeText(m_SysTradeProp.m_strName) + "</WHICHDATA>\r\n", indent);
}

// ---- signals ----

void CGraphSysTrade::Calc(int from) {
  m_nResultChanged = -1;
  // Without an analysis function the run counts as failed, which empties both code arrays below.
  const int ran = m_pfnAnal ? m_pfnAnal(this, &from) : 0;
  int n = 0;
  for (int i = 0; i < LineCount(); ++i) {
    m_MinMax[i].m_pSeries = &m_arrResult[i];
    m_MinMax[i].Reset();
    n = std::max(n, static_cast<int>(m_arrResult[i].GetSize()));
  }
  // Signals of half a strategy would trade on conditions the user never meant alone.
  const bool failed = !ran || m_nFailedLines > 0;
  // The error is logged only when the state turns from good to failed, so a strategy that keeps
  // failing does not log at each recalculation.
  if (failed && !m_bFailed)
    ORVEX_LOG(CLog::Error, "Strategy \"%s\": a condition did not give a series; no signals are shown",
              m_SysTradeProp.m_strName.GetString());
  m_bFailed = failed;
  // A length of 0 empties both code arrays, so the drawing, the real-time check and the reports
  // find no signals.
  if (failed) n = 0;
  m_arrBuySig.SetSize(n);
  m_arrSellSig.SetSize(n);
  // The filter writes only the bars its conditions cover, so the rest must be cleared here.
  for (int i = 0; i < n; ++i) m_arrBuySig[i] = m_arrSellSig[i] = 0;
  SignalFilter();
}

void CGraphSysTrade::SignalFilter() {
  CDataSet* data = m_pXAxis && m_pXAxis->GetDataSet() ? m_pXAxis->GetDataSet() : m_pDataSet;
  m_best = BestClose();
  // While this flag is set, BestSinceEntry may continue from its last answer. That holds only
  // within this pass, where the closes stay the same and the bars come in order, so the memory is
  // dropped again at the end.
  m_best.filtering = true;
  FilterSide(m_arrResult[0], m_arrResult[1], SIG_BUY, SIG_BUYEXIT, m_arrBuySig,
             [&](int entry, int current) { return GetStopLossB(data, entry, current); });
  FilterSide(m_arrResult[2], m_arrResult[3], SIG_SELL, SIG_SELLEXIT, m_arrSellSig,
             [&](int entry, int current) { return GetStopLossS(data, entry, current); });
  m_best = BestClose();
}

namespace {

using StopRule = int (CGraphSysTrade::*)(CDataSet*, int, int, int);
// The position in this table is the rule number. It also indexes m_nStopLossUse and the rule's
// value and unit, and it sets the bit in StopCode, so the order must not change.
constexpr StopRule kStopRules[CSysTradeProp::kStopLossCount] = {&CGraphSysTrade::StopLoss1, &CGraphSysTrade::StopLoss2,
                                                                &CGraphSysTrade::StopLoss3, &CGraphSysTrade::StopLoss4};

// The closes when both bars lie inside them, else null.
const CSeries* Closes(CDataSet* data, int entry, int current) {
  if (!data || entry < 0 || current < 0) return nullptr;
  const int size = static_cast<int>(data->m_arrClose.GetSize());
  return entry < size && current < size ? &data->m_arrClose : nullptr;
}

// Each side's rules take neighbouring bits. If the long base is 16, rule 2 gives 64, the code
// GetSigTypeName calls a profit target.
int StopCode(int rule, int side) {
  return (side == CGraphSysTrade::kLong ? CGraphSysTrade::SIG_STOP_LONG : CGraphSysTrade::SIG_STOP_SHORT) << rule;
}

}  // namespace

// Tries the enabled rules in table order and returns the first code that fires, so a bar carries
// at most one stop code and the lower rule number wins.
int CGraphSysTrade::GetStopLossB(CDataSet* data, int entry, int current) {
  for (int k = 0; k < CSysTradeProp::kStopLossCount; ++k) {
    if (!m_SysTradeProp.m_nStopLossUse[k]) continue;
    const int code = (this->*kStopRules[k])(data, entry, current, kLong);
    if (code > 0) return code;
  }
  return 0;
}

int CGraphSysTrade::GetStopLossS(CDataSet* data, int entry, int current) {
  for (int k = 0; k < CSysTradeProp::kStopLossCount; ++k) {
    if (!m_SysTradeProp.m_nStopLossUse[k]) continue;
    const int code = (this->*kStopRules[k])(data, entry, current, kShort);
    if (code > 0) return code;
  }
  return 0;
}

// Closes a position whose price has hardly moved. It must be at least `period` bars old, and the
// largest change over the window [current, current + period) must stay below the value. The side
// only chooses the code.
int CGraphSysTrade::StopLoss1(CDataSet* data, int entry, int current, int side) {
  const CSeries* close = Closes(data, entry, current);
  const int period = m_SysTradeProp.m_nStopLossPeriod[0];
  if (!close || entry - current < period) return 0;
  // The sum is made in 64 bits and capped, so a very large period cannot overflow int.
  const int end = static_cast<int>(std::min<long long>(static_cast<long long>(current) + period, INT_MAX));
  const double v = m_SysTradeProp.m_dStopLossValue[0];
  double r;
  bool fires;
  switch (m_SysTradeProp.m_nStopLossValueType[0]) {
    case 0:
      r = GetRecentMaxDeltaRate(*close, end, current);
      // The helper gives a fraction, so the per cent value is scaled: with v = 2, a largest change
      // of 0.015 is below 0.02 and fires. A negative r means there was no range to measure and
      // must not pass as a small change.
      fires = r >= 0 && r < v * 0.01;
      break;
    case 1:
      r = GetRecentMaxDeltaPt(*close, end, current);
      fires = r >= 0 && r < v;
      break;
    default: return 0;
  }
  return fires ? StopCode(0, side) : 0;
}

// Limits the loss against the entry close. A long entered at 200 with 5 per cent has its limit at
// 190: a close of 190 does not fire, 189.9 does. A short mirrors this at 210.
int CGraphSysTrade::StopLoss2(CDataSet* data, int entry, int current, int side) {
  const CSeries* close = Closes(data, entry, current);
  double limit;
  if (!close || !Limit(m_SysTradeProp.m_nStopLossValueType[1], m_SysTradeProp.m_dStopLossValue[1], (*close)[entry],
                       side == kLong ? -1 : 1, limit))
    return 0;
  const double price = (*close)[current];
  return (side == kLong ? price < limit : price > limit) ? StopCode(1, side) : 0;
}

// Takes the profit once the close passes the target. A long entered at 200 with 5 per cent fires
// above 210, a short below 190.
int CGraphSysTrade::StopLoss3(CDataSet* data, int entry, int current, int side) {
  const CSeries* close = Closes(data, entry, current);
  double limit;
  if (!close || !Limit(m_SysTradeProp.m_nStopLossValueType[2], m_SysTradeProp.m_dStopLossValue[2], (*close)[entry],
                       side == kLong ? 1 : -1, limit))
    return 0;
  const double price = (*close)[current];
  return (side == kLong ? price > limit : price < limit) ? StopCode(2, side) : 0;
}

// Guards a profit already made, by measuring the limit from the best close since entry instead of
// the entry close.
int CGraphSysTrade::StopLoss4(CDataSet* data, int entry, int current, int side) {
  const CSeries* close = Closes(data, entry, current);
  if (!close) return 0;
  const int best = BestSinceEntry(*close, entry, current, side);
  double limit;
  if (best < 0 || !Limit(m_SysTradeProp.m_nStopLossValueType[3], m_SysTradeProp.m_dStopLossValue[3], (*close)[best],
                         side == kLong ? -1 : 1, limit))
    return 0;
  const double price = (*close)[current], opened = (*close)[entry];
  // The position must still be in profit. For a long entered at 100 with a best close of 120 and 5
  // per cent, the limit is 114: a close of 113 fires, while 99 does not, being under the entry.
  const bool fires = side == kLong ? price < limit && price > opened : price > limit && price < opened;
  return fires ? StopCode(3, side) : 0;
}

namespace {

// The index in [start, end) whose value `better` prefers, the first found on ties; -1 for none.
template <typename Better>
int RecentIndex(const CSeries& series, int end, int start, Better better) {
  const int size = static_cast<int>(series.GetSize());
  // The start is the newer end of the range. A start outside the series or an empty range gives
  // -1, while an end past the series is clipped in the loop.
  if (start < 0 || start >= size || start >= end) return -1;
  int best = start;
  for (int i = start + 1; i < std::min(end, size); ++i)
    if (better(series[i], series[best])) best = i;
  return best;
}

// Start 0 is refused as well, because the point version reads series[start - 1].
bool NoDeltaRange(const CSeries& series, int end, int start) {
  return start <= 0 || start >= series.GetSize() || start >= end;
}

}  // namespace

int CGraphSysTrade::GetRecentHighIndex(const CSeries& series, int end, int start) {
  return RecentIndex(series, end, start, [](double a, double b) { return a > b; });
}

int CGraphSysTrade::GetRecentLowIndex(const CSeries& series, int end, int start) {
  return RecentIndex(series, end, start, [](double a, double b) { return a < b; });
}

// Returns the largest change from the close at `start` as a fraction of it, or -1 when nothing can
// be measured.
double CGraphSysTrade::GetRecentMaxDeltaRate(const CSeries& series, int end, int start) {
  // A close of 0 has no rate of change.
  if (NoDeltaRange(series, end, start) || series[start] == 0) return -1.0;
  const int stop = std::min(end, static_cast<int>(series.GetSize()));
  double largest = 0.0;
  for (int i = start + 1; i < stop; ++i)
    largest = std::max(largest, std::fabs((series[i] - series[start]) / series[start]));
  return largest;
}

double CGraphSysTrade::GetRecentMaxDeltaPt(const CSeries& series, int end, int start) {
  if (NoDeltaRange(series, end, start)) return -1.0;
  const int stop = std::min(end, static_cast<int>(series.GetSize()));
  double largest = 0.0;
  for (int i = start; i < stop; ++i) largest = std::max(largest, std::fabs(series[i] - series[i - 1]));
  return largest;
}

int CGraphSysTrade::SignalCode(double value) { return IsNoData(value) ? 0 : Cut(value + 0.5); }

// Finds the best close in [current, entry), without the entry bar. During a filter pass it
// compares only the new bar with the last answer, which spares a full search at each bar of a long
// position.
int CGraphSysTrade::BestSinceEntry(const CSeries& close, int entry, int current, int side) {
  BestClose& last = m_best;
  // The shortcut needs the same series, entry and side, and a last call for the bar just before
  // this one. Otherwise, as after a new entry, the full search runs.
  const bool next = last.filtering && last.series == &close && last.entry == entry && last.side == side && last.current == current + 1 &&
                    last.best >= 0 && last.best < close.GetSize() && current >= 0 && current < close.GetSize();
  if (next) {
    // The search runs from the current bar: an equal close there is the one it finds first.
    const bool better = side == kLong ? close[current] >= close[last.best] : close[current] <= close[last.best];
    if (better) last.best = current;
  } else {
    last.best = side == kLong ? GetRecentHighIndex(close, entry, current) : GetRecentLowIndex(close, entry, current);
  }
  last.series = &close;
  last.entry = entry;
  last.current = current;
  last.side = side;
  return last.best;
}

// Joins both sides' codes of a bar, or gives -1 outside the arrays. This relies on the two sides
// using different bits.
int CGraphSysTrade::CodesAt(int bar) const {
  if (bar < 0 || bar >= m_arrBuySig.GetSize() || bar >= m_arrSellSig.GetSize()) return -1;
  return SignalCode(m_arrBuySig[bar]) | SignalCode(m_arrSellSig[bar]);
}

CString CGraphSysTrade::GetSigTypeName(int code) {
  struct Name {
    int code;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {SIG_BUY, "Buy"},           {SIG_BUYEXIT, "Buy exit"},          {16, "Minimun change(Buy)"},
      {32, "Max loss(Buy)"},      {64, "Profit target(Buy)"},         {128, "Profit risk(Buy)"},
      {SIG_SELL, "Sell"},         {SIG_SELLEXIT, "Sell Exit"},        {256, "Minimun change(Sell)"},
      {512, "Max loss(Sell)"},    {1024, "Profit target(Sell)"},      {2048, "Profit risk(Sell)"},
  };
  // Only a single code matches. A joined value, such as CodesAt can return, gives an empty string.
  for (const Name& name : kNames)
    if (name.code == code) return name.name;
  return CString();
}

// ---- real time ----

void CGraphSysTrade::RTUpdate(int unused) {
  CGraphBase::RTUpdate(unused);
  // The remembered bars must move before the check below; otherwise a new bar would be compared
  // with the old index of another one.
  RTUpdateOrderOffset(m_pXAxis ? m_pXAxis->GetPendingNewBars() : 0);
  const int bars = m_pDataSet ? static_cast<int>(m_pDataSet->m_arrClose.GetSize()) : 0;
  const CChartOrderInfo& order = m_OrderInfo;
  // On-time orders look at the newest bar, next-candle orders at the one before it, which is no
  // longer the latest.
  if (order.m_nOrderTime == CChartOrderInfo::kOnTime && order.m_nOrderPosition != 2 && bars > 1) ChkAndSignal(0);
  else if (order.m_nOrderTime == CChartOrderInfo::kNextCandle && order.m_nOrderPosition != 1 && bars > 2) ChkAndSignal(1);
}

void CGraphSysTrade::RTUpdateOrderOffset(int added) {
  if (added <= 0) return;
  // New bars push older ones to higher indices: a signal sent on bar 0 is on bar 1 after one new
  // bar, which frees bar 0 to signal again. A negative index means nothing was sent and stays.
  if (m_nLastBuySigIdx >= 0) m_nLastBuySigIdx += added;
  if (m_nLastSellSigIdx >= 0) m_nLastSellSigIdx += added;
}

// Raises at most one event per side for a bar, although real-time updates check the same bar
// repeatedly. The bar is remembered even when there is no chart to call.
void CGraphSysTrade::ChkAndSignal(int bar) {
  const int codes = CodesAt(bar);
  if (codes <= 0) return;
  CShChart* chart = GetChart();
  if (bar != m_nLastBuySigIdx && (codes & kBuyOrderMask)) {
    if (chart) chart->CallEvent("OnBuySignal", MakeSignalArg(m_OrderInfo, 0));
    m_nLastBuySigIdx = bar;
  }
  if (bar != m_nLastSellSigIdx && (codes & kSellOrderMask)) {
    if (chart) chart->CallEvent("OnSellSignal", MakeSignalArg(m_OrderInfo, 0));
    m_nLastSellSigIdx = bar;
  }
}

// ---- context menu ----

int CGraphSysTrade::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  CSheet* sheet = GetSheet();
  // The hit test also selects the signal group under the mouse. A miss adds no commands.
  if (!sheet || !menu || !HitTest(pt)) return 0;
  sheet->AppendMenuA(menu, 0, ID_SYSTRADE_SET, "System Trading...");
  sheet->AppendMenuA(menu, 0, ID_SYSTRADE_HISTORY, "Trade History...");
  sheet->AppendMenuA(menu, 0, ID_SYSTRADE_REPORT, "Performance Report...");
  menu->AddRMenu("", -1, CContextMenu::kBoth, GetChart());
  CGraphBase::MakeupRMenu(menu, pt, runMode);
  return 1;
}

int CGraphSysTrade::ExecuteRMenu(int command, CPoint& pt) {
  // A deleted graph is gone when the base answers: nothing of it is touched after.
  if (CGraphBase::ExecuteRMenu(command, pt)) return 1;
  switch (command) {
    case ID_SYSTRADE_SET: return ShowSysTradeDialog();
    case ID_SYSTRADE_HISTORY:
    case ID_SYSTRADE_REPORT: return RaiseReport(command);
    default: return 0;
  }
}

int CGraphSysTrade::ShowSysTradeDialog() {
  CShChart* chart = GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IApplication* application = form ? form->GetApplication() : nullptr;
  if (!application) return 0;
  const char* id = "Vantrel.SysTradeSetDlg.1";
  IComDialog* dialog = application->CreateComDialog(id, 0, CWnd::FromHandle(form->GetFormHwnd()));
  if (!dialog) return 0;
  if (CFormInterface* request = GetRequest()) m_OrderInfo.m_strCode = request->GetOrderCode();
  dialog->SetValuePtr("SUBFRAME", m_pFrame);
  // The dialog receives the addresses of the graph's own members, so what it writes through them
  // lands here directly. The graph must stay alive until the dialog closes.
  dialog->SetValuePtr("SYSTRADEPROP", &m_SysTradeProp);
  dialog->SetValuePtr("ORDERINFO", &m_OrderInfo);
  // Only a result of 1 recalculates. The dialog is destroyed either way, and the command counts as
  // handled.
  if (dialog->DoModalDlg() == 1) Update();
  application->DestroyComDialog(id, dialog, 0);
  return 1;
}

// The trade history (1061) and the performance text (1062) are made from the code arrays and
// the close, date and time series of the X axis's data set.
int CGraphSysTrade::RaiseReport(int command) {
  CShChart* chart = GetChart();
  if (!chart) return 0;
  // The same choice of data set as in SignalFilter, so the report pairs each code with the close
  // that produced it. Without a data set the event is still raised, from a report that was given
  // no series.
  CDataSet* data = m_pXAxis && m_pXAxis->GetDataSet() ? m_pXAxis->GetDataSet() : m_pDataSet;
  CSysTradeReport report;
  if (data) report.SetSeries(&m_arrBuySig, &m_arrSellSig, &data->m_arrClose, &data->m_arrDate, &data->m_arrTime);
  report.Build();
  if (command == ID_SYSTRADE_HISTORY)
    chart->CallEvent("OnSysReport1", report.GetHistoryText(this));
  else
    chart->CallEvent("OnSysReport2", report.GetPerformanceText(this));
  return 1;
}
