/*
 * Turns per-bar signal codes into a list of simulated trades and formats the results as text. Bars
 * are stored newest first, so the walk runs from the highest index down to 0 and the records come
 * out oldest first. Build makes the records, prices exits against their entries, then folds the
 * exits into totals, and each step reads what the one before left in the members. The two text
 * methods format those members, so Build has to run before them. Profits are worked out from cost
 * prices, which already contain fee and tax.
 */
#include "systrade/SysTradeReport.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "Sheet.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"

using vantrel::Cut;

namespace {

enum : int {
  kBuy = 1,
  kBuyExit = 2,
  kSell = 4,
  kSellExit = 8,
  kLongStopExits = 16 | 32 | 64 | 128,
  kShortStopExits = 256 | 512 | 1024 | 2048,
};

bool IsEntry(int code) { return code == kBuy || code == kSell; }
// Accepts just one bit, and only from the mask. 32 passes the long mask (32 & 31 is 0, and 32 &
// 240 is 32), while 48, two stops at once, fails because 48 & 47 is 32.
bool IsSingleBit(int code, int mask) { return code != 0 && (code & (code - 1)) == 0 && (code & mask) == code; }
bool IsLongExit(int code) { return code == kBuyExit || IsSingleBit(code, kLongStopExits); }
bool IsShortExit(int code) { return code == kSellExit || IsSingleBit(code, kShortStopExits); }
// A long entry and a short exit buy; everything else sells.
bool IsBuying(int code) { return code == kBuy || IsShortExit(code); }

// Element i of a series that may be absent or shorter; no-data and missing values give `none`.
double At(const CSysTradeReport::Series* series, int i, double none = 0.0) {
  if (!series || i < 0 || i >= series->GetSize()) return none;
  const double v = (*series)[i];
  return IsNoData(v) ? none : v;
}

// Codes, dates and times are whole numbers stored as doubles.
int Round(double v) { return Cut(v + 0.5); }

CString Amount(CGraphBase* graph, double v) {
  CYAxis* axis = graph ? graph->GetYAxis() : nullptr;
  return axis ? axis->GetFormattedStr(v) : FormatValueByUnit(v, 1.0);
}

// The oldest and the newest bar's date (periods of days and longer) or time (of hours and
// shorter); 0 for other periods or when the series has no bars.
void PeriodBounds(CDataSet* data, int termType, int& first, int& last) {
  first = last = 0;
  CSeries* series = termType >= 0 && termType <= 2   ? &data->m_arrDate
                                   : termType >= 3 && termType <= 5 ? &data->m_arrTime
                                                                    : nullptr;
  if (!series || series->IsEmpty()) return;
  first = Cut(At(series, static_cast<int>(series->GetSize()) - 1));
  last = Cut(At(series, 0));
}

}  // namespace

// Only the pointers are kept, so the series must stay alive while Build runs. Absent long codes
// leave no bars to walk and an absent close makes each bar untradable, whereas an absent date
// series switches the date window off and absent times or short codes read as 0.
void CSysTradeReport::SetSeries(const Series* longCodes, const Series* shortCodes, const Series* close, const Series* date,
                                const Series* time) {
  m_pLongCodes = longCodes;
  m_pShortCodes = shortCodes;
  m_pClose = close;
  m_pDate = date;
  m_pTime = time;
}

// The order is fixed: CalcTrades needs the records, position and last close from BuildRecords, and
// CalcStatistics needs the profits and quantities that CalcTrades writes.
void CSysTradeReport::Build() {
  BuildRecords();
  CalcTrades();
  CalcStatistics();
}

void CSysTradeReport::BuildRecords() {
  m_arrRecords.clear();
  m_nPosition = 0;
  m_dFirstClose = m_dLastClose = 0.0;
  const int bars = m_pLongCodes ? static_cast<int>(m_pLongCodes->GetSize()) : 0;
  int lastLong = 0, lastShort = 0;
  bool first = true;
  for (int bar = bars - 1; bar >= 0; --bar) {
    if (m_pDate) {
      const int date = Round(At(m_pDate, bar));
      if (date < m_nStartDate || date > m_nEndDate) continue;
    }
    // A bar without a close cannot be traded.
    if (!m_pClose || bar >= m_pClose->GetSize() || IsNoData((*m_pClose)[bar])) continue;
    if (first) {
      // The reference close is the oldest one in the whole series, even when the window starts
      // later. A no-data value there becomes 0, which GetPerformanceText tests before dividing.
      m_dFirstClose = At(m_pClose, static_cast<int>(m_pClose->GetSize()) - 1);
      first = false;
    }
    m_dLastClose = (*m_pClose)[bar];

    // An exit before the side's first entry in the window is only remembered.
    auto take = [&](int code, int entry, int& last) {
      // Code 0 leaves the side's last code alone, so a position stays open across bars without a
      // signal.
      if (code == 0) return;
      if (last != 0 || code == entry) AddRecord(bar, code);
      last = code;
    };
    take(Round(At(m_pLongCodes, bar)), kBuy, lastLong);
    take(Round(At(m_pShortCodes, bar)), kSell, lastShort);
  }
  // A side counts as open when its last code was its entry. Long and short open together give 1 -
  // 1 = 0, the same as no position.
  m_nPosition = (lastLong == kBuy ? 1 : 0) - (lastShort == kSell ? 1 : 0);
}

// Appends one record for a bar whose close BuildRecords has already checked; the price is read
// here without a test. The sequence number is the list size before the append, so it equals the
// record's index.
void CSysTradeReport::AddRecord(int bar, int code) {
  auto record = std::make_unique<CSysTradeRecord>();
  record->m_nDate = Round(At(m_pDate, bar));
  // Times are hhmmss, as the data set holds them.
  record->m_nTime = Round(At(m_pTime, bar));
  record->m_nSequence = static_cast<int>(m_arrRecords.size());
  record->m_nBar = bar;
  record->m_nCode = code;
  record->m_dPrice = (*m_pClose)[bar];
  // Rates are fractions of the price and work against the trader in both directions. With a fee of
  // 0.001 and a tax of 0.002, a buy at 100 costs 100.3 and a sale at 100 brings 99.7.
  const double rate = (IsEntry(code) ? m_dEntryFee : m_dExitFee) + m_dTax;
  record->m_dCostPrice = record->m_dPrice * (IsBuying(code) ? 1 + rate : 1 - rate);
  m_arrRecords.push_back(std::move(record));
}

// Walks back from the record before index to the nearest entry of the same side, passing over the
// other side's records. Nothing marks an entry as used, so two exits in a row find the same one.
// Null comes back for a code that is no exit, or when no entry precedes it. The pointer belongs to
// m_arrRecords and dies when BuildRecords clears the list.
CSysTradeRecord* CSysTradeReport::FindEntry(int code, int index) {
  const int entry = IsLongExit(code) ? kBuy : IsShortExit(code) ? kSell : 0;
  if (entry == 0) return nullptr;
  for (int i = std::min(index, GetRecordCount()) - 1; i >= 0; --i) {
    if (m_arrRecords[static_cast<std::size_t>(i)]->m_nCode == entry) return m_arrRecords[static_cast<std::size_t>(i)].get();
  }
  return nullptr;
}

void CSysTradeReport::CalcTrades() {
  for (int i = 0; i < GetRecordCount(); ++i) {
    CSysTradeRecord& record = *m_arrRecords[static_cast<std::size_t>(i)];
    if (IsEntry(record.m_nCode)) {
      record.m_nQuantity = m_nQuantity;
      continue;
    }
    const CSysTradeRecord* entry = FindEntry(record.m_nCode, i);
    if (!entry) continue;
    record.m_nQuantity = entry->m_nQuantity;
    const double paid = entry->m_nQuantity * entry->m_dCostPrice;
    // Short example: 10 sold at a cost price of 99.7 make paid 997, and buying back at 90 with a
    // rate of 0.003 costs 902.7. The difference is -94.3, the sign flip turns it into a gain of
    // 94.3, and the rate is 94.3 / 997 * 100, about 9.46.
    record.m_dProfit = record.m_nQuantity * record.m_dCostPrice - paid;
    if (entry->m_nCode == kSell) record.m_dProfit = -record.m_dProfit;
    record.m_dProfitRate = paid != 0 ? record.m_dProfit / paid * 100 : 0.0;
  }

  // The open position valued as the exit that would close it at the last close.
  m_dOpenProfit = 0.0;
  if (m_arrRecords.empty() || m_nPosition == 0) return;
  const CSysTradeRecord& last = *m_arrRecords.back();
  const double rate = m_dExitFee + m_dTax;
  // The last record is taken as the opening one. Long example: 10 bought at a cost price of 100.3,
  // with a last close of 110 and a rate of 0.003, give 1096.7 - 1003 = 93.7.
  if (m_nPosition > 0)
    m_dOpenProfit = last.m_nQuantity * m_dLastClose * (1 - rate) - last.m_nQuantity * last.m_dCostPrice;
  else
    m_dOpenProfit = last.m_nQuantity * last.m_dCostPrice - last.m_nQuantity * m_dLastClose * (1 + rate);
}

void CSysTradeReport::CalcStatistics() {
  m_dGrossProfit = m_dGrossLoss = m_dMaxProfit = m_dMaxLoss = m_dMaxDrawDown = m_dTotalFee = 0.0;
  m_nTradeCount = m_nWinCount = m_nLossCount = m_nMaxWinStreak = m_nMaxLossStreak = 0;
  m_nWinBars = m_nLossBars = m_nTradeBars = 0;
  int winStreak = 0, lossStreak = 0;
  double runningLoss = 0.0;
  for (int i = 0; i < GetRecordCount(); ++i) {
    CSysTradeRecord& record = *m_arrRecords[static_cast<std::size_t>(i)];
    if (IsEntry(record.m_nCode)) {
      m_dTotalFee += (m_dEntryFee + m_dTax) * record.m_nQuantity * record.m_dPrice;
      continue;
    }
    // An exit at the head of the list has no earlier record to measure the holding time from, so
    // it stays out of the totals.
    if (i == 0) continue;
    // Bar indexes fall as time moves on: a record at bar 25 followed by an exit at bar 18 counts
    // as 7 bars.
    const int held = m_arrRecords[static_cast<std::size_t>(i - 1)]->m_nBar - record.m_nBar;
    const double profit = record.m_dProfit;
    const bool firstExit = m_nTradeCount == 0;
    // The first counted exit seeds both extremes. Starting from 0 would hide the best result of a
    // run made of losses only.
    m_dMaxProfit = firstExit ? profit : std::max(m_dMaxProfit, profit);
    m_dMaxLoss = firstExit ? profit : std::min(m_dMaxLoss, profit);
    if (profit > 0) {
      m_dGrossProfit += profit;
      m_nWinCount++;
      m_nWinBars += held;
      winStreak++;
      lossStreak = 0;
      runningLoss = 0.0;
    } else if (profit < 0) {
      m_dGrossLoss += profit;
      m_nLossCount++;
      m_nLossBars += held;
      lossStreak++;
      winStreak = 0;
      // Losses add up until a win clears them. Profits of -5, -3, 4 and -6 give sums of -5, -8, 0
      // and -6, so the draw down ends at -8. An exit with zero profit leaves the sum and both
      // streaks as they were.
      runningLoss += profit;
    }
    m_nMaxWinStreak = std::max(m_nMaxWinStreak, winStreak);
    m_nMaxLossStreak = std::max(m_nMaxLossStreak, lossStreak);
    // This total is for display. The same rates are already inside the cost prices, so taking it
    // off the profit would count them twice.
    m_dTotalFee += (m_dExitFee + m_dTax) * record.m_nQuantity * record.m_dPrice;
    m_nTradeCount++;
    m_nTradeBars += held;
    record.m_dNetSoFar = m_dGrossProfit + m_dGrossLoss;
    record.m_dBestSoFar = m_dMaxProfit;
    record.m_dWorstSoFar = m_dMaxLoss;
    m_dMaxDrawDown = firstExit ? runningLoss : std::min(m_dMaxDrawDown, runningLoss);
  }
}

CString CSysTradeReport::GetTypeName(int code) {
  switch (code) {
    case 1: return "BUY";
    case 2: return "BUY EXIT";
    case 4: return "SELL";
    case 8: return "SELL EXIT";
    case 16: return "Minimun change(BUY)";
    case 32: return "Max loss(BUY)";
    case 64: return "Profit target(BUY)";
    case 128: return "Profit risk(BUY)";
    case 256: return "Minimun change(SELL)";
    case 512: return "Max loss(SELL)";
    case 1024: return "Profit target(SELL)";
    case 2048: return "Profit risk(SELL)";
    default: return "Undefined";
  }
}

CString CSysTradeReport::GetHistoryText(CGraphBase* graph) {
  CString text;
  for (int i = 0; i < GetRecordCount(); ++i) {
    const CSysTradeRecord& r = GetRecord(i);
    text += CString::Formatted("%d\t%s\t%8d\t%6d\t%s\t%s\t%.2f\t%s\t%s\t%s\n", i + 1, GetTypeName(r.m_nCode).GetString(),
                               r.m_nDate, r.m_nTime, Amount(graph, r.m_dPrice).GetString(),
                               Amount(graph, r.m_dProfit).GetString(), r.m_dProfitRate,
                               Amount(graph, r.m_dNetSoFar).GetString(), Amount(graph, r.m_dBestSoFar).GetString(),
                               Amount(graph, r.m_dWorstSoFar).GetString());
  }
  return text;
}

CString CSysTradeReport::GetPerformanceText(CGraphBase* graph) {
  CDataSet* data = graph ? graph->GetDataSet() : nullptr;
  if (!data) return CString();
  const double gp = m_dGrossProfit, gl = m_dGrossLoss;
  const int wins = m_nWinCount, losses = m_nLossCount, trades = m_nTradeCount;

  CString text;
  auto line = [&text](const CString& s) { text += s + "\n"; };
  // A line whose value needs a count that may be 0: the short form then.
  auto ratioLine = [&line](const char* name, bool defined, double value) {
    line(defined ? CString::Formatted("%s : %.2lf", name, value) : CString::Formatted("%s : 0", name));
  };

  line(CString::Formatted("Total Net Profit : %.2lf", gp + gl));
  line(CString::Formatted("Open profit or loss : %.2lf", m_dOpenProfit));
  line(CString::Formatted("Gross profit : %.2lf", gp));
  line(CString::Formatted("Gross loss : %.2lf", gl));
  line(CString::Formatted("Total numbers of trade : %d", trades));
  line(trades ? CString::Formatted("Percent profitable : %.2lf", wins * 100.0 / trades) : CString("Percent profitable,0"));
  line(CString::Formatted("Numbers of winning trade : %d", wins));
  line(CString::Formatted("Numbers of lose trade : %d", losses));
  line(CString::Formatted("Max profit : %.2lf", m_dMaxProfit));
  line(CString::Formatted("Max loss : %.2lf", m_dMaxLoss));
  ratioLine("Avegage winning trade value", wins != 0, wins ? gp / wins : 0);
  ratioLine("Avegage lose trade value", losses != 0, losses ? gl / losses : 0);
  // The gross loss is negative once there is a losing trade, hence the minus. A gross profit of
  // 300 over 3 wins and a gross loss of -100 over 2 losses give 100 / 50 = 2.00. Arguments are
  // computed before ratioLine runs, so the zero test has to stand here as well.
  ratioLine("Winning ratio", wins != 0 && losses != 0, wins && losses ? -((gp / wins) / (gl / losses)) : 0);
  ratioLine("Average gain", trades != 0, trades ? (gp + gl) / trades : 0);
  line(CString::Formatted("Max profit count : %d", m_nMaxWinStreak));
  line(CString::Formatted("Max Loss count : %d", m_nMaxLossStreak));
  ratioLine("Average profit count", wins != 0, wins ? static_cast<double>(m_nWinBars) / wins : 0);
  ratioLine("Average loss count", losses != 0, losses ? static_cast<double>(m_nLossBars) / losses : 0);
  line(CString::Formatted("Max draw down : %.2lf", m_dMaxDrawDown));
  line(CString::Formatted("Total trade fee : %.2lf", m_dTotalFee));
  ratioLine("Profit ratio", gl != 0, gl != 0 ? -(gp / gl) : 0);

  const double priceChange = m_dFirstClose != 0 ? (m_dLastClose - m_dFirstClose) * 100 / m_dFirstClose : 0.0;
  // The capital member is filled here, not in Build. With 10 units, a first close of 100, a last
  // close of 110 and a net profit of 200, the price change is 10, the yield is 200 / 1000 * 100 =
  // 20, and the excess is 10.
  m_dCapital = m_nQuantity * m_dFirstClose;
  const double yield = m_dCapital != 0 ? (gp + gl) / m_dCapital * 100 : 0.0;
  line(CString::Formatted("Price change ratio : %.2lf", priceChange));
  line(CString::Formatted("Yield ratio : %.2lf", yield));
  line(CString::Formatted("Exceed profit ratio : %.2lf", yield - priceChange));
  const char* position = m_nPosition > 0 ? "Buy" : m_nPosition < 0 ? "Sell" : "No Position";
  line(CString::Formatted("Position : %d:%s", m_nPosition, position));
  line("Code : " + graph->GetCode());

  CSheet* sheet = graph->GetSheet();
  CFormInterface* request = sheet ? sheet->FindRequest(vantrel::ToInt(graph->GetPropRequestIdx())) : nullptr;
  int first = 0, last = 0;
  if (request) PeriodBounds(data, request->GetTermType(), first, last);
  line(CString::Formatted("Start Date : %08d", first));
  line(CString::Formatted("End Date : %d", last));
  line("Period Type : " + (request ? request->GetPropTermType() : CString()));
  line(CString::Formatted("Tick Count : %d", graph->GetXAxis() ? graph->GetXAxis()->GetTickUnit() : 0));
  line(CString::Formatted("Total Candle Count : %d", m_nTradeBars));
  return text;
}
