// CSysTradeReport: the trades of a system-trading graph's signal codes, traded at the close of
// their bars, with fees and tax, and the two texts a form's script receives: the trade history
// ("OnSysReport1") and the performance report ("OnSysReport2"). It lives for one command: the
// graph hands it its code arrays and price series, builds it and asks for one text.
#pragma once

#include <memory>
#include <vector>

#include "data/Series.h"
#include "platform/array.h"
#include "platform/cstring.h"

class CGraphBase;

// One signal taken: an entry, or an exit with its result.
struct CSysTradeRecord {
  int m_nDate = 0;
  int m_nTime = 0;
  int m_nSequence = 0;
  int m_nBar = 0;  // index in the data set, 0 the newest bar
  int m_nCode = 0;
  int m_nQuantity = 0;
  double m_dPrice = 0.0;
  double m_dCostPrice = 0.0;  // the price with fee and tax: above it when buying, below when selling
  double m_dProfit = 0.0;
  double m_dProfitRate = 0.0;
  double m_dNetSoFar = 0.0;
  double m_dBestSoFar = 0.0;
  double m_dWorstSoFar = 0.0;
};

class CSysTradeReport {
 public:
  using Series = CSeries;

  CSysTradeReport() = default;
  CSysTradeReport(const CSysTradeReport&) = delete;
  CSysTradeReport& operator=(const CSysTradeReport&) = delete;
  virtual ~CSysTradeReport() = default;

  // The graph's long-side and short-side code arrays and its data set's close, date and time
  // series; none is owned, any may be null.
  void SetSeries(const Series* longCodes, const Series* shortCodes, const Series* close, const Series* date,
                 const Series* time);
  // The records of the signals in the date window, their results and the statistics.
  void Build();

  // One tab-separated line per record, amounts formatted by the graph's Y axis; empty without
  // records.
  CString GetHistoryText(CGraphBase* graph);
  // The 31 lines of the performance report; empty when the graph has no data set.
  CString GetPerformanceText(CGraphBase* graph);

  static CString GetTypeName(int code);
  // The entry that the exit at `index` closes: the nearest earlier record of its side's entry
  // code; null when there is none.
  CSysTradeRecord* FindEntry(int code, int index);

  int GetRecordCount() const { return static_cast<int>(m_arrRecords.size()); }
  const CSysTradeRecord& GetRecord(int i) const { return *m_arrRecords[static_cast<std::size_t>(i)]; }

  int m_nQuantity = 1;
  double m_dEntryFee = 0.0;
  double m_dExitFee = 0.0;
  double m_dTax = 0.0;
  int m_nStartDate = 0;
  int m_nEndDate = 99999999;
  double m_dCapital = 100000000.0;
  int m_nPosition = 0;  // after Build: 1 long open at the end, -1 short open, 0 neither or both
  double m_dFirstClose = 0.0;
  double m_dLastClose = 0.0;
  double m_dOpenProfit = 0.0;

  // Statistics of the closed trades.
  double m_dGrossProfit = 0.0;
  double m_dGrossLoss = 0.0;  // 0 or negative
  double m_dMaxProfit = 0.0;
  double m_dMaxLoss = 0.0;
  int m_nTradeCount = 0;
  int m_nWinCount = 0;
  int m_nLossCount = 0;
  int m_nMaxWinStreak = 0;
  int m_nMaxLossStreak = 0;
  int m_nWinBars = 0;
  int m_nLossBars = 0;
  int m_nTradeBars = 0;
  double m_dMaxDrawDown = 0.0;
  double m_dTotalFee = 0.0;

 protected:
  void BuildRecords();
  void CalcTrades();
  void CalcStatistics();
  // Appends the record of `code` at `bar`.
  void AddRecord(int bar, int code);

 private:
  const Series* m_pLongCodes = nullptr;
  const Series* m_pShortCodes = nullptr;
  const Series* m_pClose = nullptr;
  const Series* m_pDate = nullptr;
  const Series* m_pTime = nullptr;
  std::vector<std::unique_ptr<CSysTradeRecord>> m_arrRecords;
};
