// CGraphSysTrade ("GraphSysTrade"): a trading strategy run over the price bars. The strategy's
// four conditions (lines 0 to 3: buy, buy exit, sell, sell exit) are computed like indicator
// lines; a filter turns them into signal codes per bar with position tracking and four stop-loss
// rules, drawn as arrows under and over the bars. In real time a new signal on the newest bar
// raises "OnBuySignal" or "OnSellSignal" once, with the order parameters.
#pragma once

#include "graphs/GraphSignalBase.h"
#include "systrade/ChartOrderInfo.h"
#include "systrade/SysTradeProp.h"

class CBrush;
class CPen;

class CGraphSysTrade : public CGraphSignalBase {
 public:
  // Signal codes: one per bar in each of the two code arrays.
  enum : int {
    SIG_BUY = 1,
    SIG_BUYEXIT = 2,
    SIG_SELL = 4,
    SIG_SELLEXIT = 8,
    SIG_STOP_LONG = 16,    // rule k closes a long position with 16 << k
    SIG_STOP_SHORT = 256,  // and a short one with 256 << k
  };
  // Codes that ask for buying and for selling.
  static constexpr int kBuyOrderMask = 0xF09;
  static constexpr int kSellOrderMask = 0xF6;
  enum : int { ID_SYSTRADE_SET = 1060, ID_SYSTRADE_HISTORY = 1061, ID_SYSTRADE_REPORT = 1062 };
  // Arrow kinds, each with its pen and brush.
  enum : int { kKindBuy, kKindBuyExit, kKindSell, kKindSellExit, kKindLongStop, kKindShortStop, kKinds };
  enum Side : int { kLong, kShort };

  CGraphSysTrade();

  // Takes the strategy and gives its arguments and conditions to the definition.
  BOOL LoadSystem(const CSysTradeProp* strategy);
  // Reads the strategy file of that name ("name.xml") from the strategy folder; the strategy's
  // name is not touched. FALSE, and nothing changed, when there is no such file in the folder.
  BOOL LoadSystem(const CString& fileName);

  // ---- CGraphBase ----
  int ReadDataHook(orvex::XmlNode node) override;
  void WritePropWhichData(CChartPropData* def, CChartPropData* own, CFile& file, int indent) override;
  void Calc(int from) override;
  void RTUpdate(int unused) override;
  int HitTest(CPoint pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  CString GetToolTipText() override;
  int GetOrderPosition() override { return m_OrderInfo.m_nOrderPosition; }

  virtual void DrawLines(CDC* dc, int unused, BOOL focused);

  // ---- signals ----
  // Rebuilds both code arrays from the four condition series.
  void SignalFilter();
  // The first stop rule switched on that fires for the position entered at bar `entry`, at bar
  // `current`; 0 when none does.
  int GetStopLossB(CDataSet* data, int entry, int current);
  int GetStopLossS(CDataSet* data, int entry, int current);
  // Minimum change, maximum loss, profit target, profit risk.
  int StopLoss1(CDataSet* data, int entry, int current, int side);
  int StopLoss2(CDataSet* data, int entry, int current, int side);
  int StopLoss3(CDataSet* data, int entry, int current, int side);
  int StopLoss4(CDataSet* data, int entry, int current, int side);
  // Index of the highest (lowest) value in [start, end), the earliest on ties; -1 when none.
  static int GetRecentHighIndex(const CSeries& series, int end, int start);
  static int GetRecentLowIndex(const CSeries& series, int end, int start);
  // The largest move against s[start] in (start, end) as a rate, and the largest step between
  // neighbours in [start, end) in points; -1 for start 0 or an empty range.
  static double GetRecentMaxDeltaRate(const CSeries& series, int end, int start);
  static double GetRecentMaxDeltaPt(const CSeries& series, int end, int start);
  // Raises the order events for a new signal on the bar.
  void ChkAndSignal(int bar);
  // Moves the last signalled bars with the bars inserted in front.
  void RTUpdateOrderOffset(int added);
  void SelectSig(int code);
  static CString GetSigTypeName(int code);
  // The OR of both arrays' codes at the bar; -1 when either holds the no-data value or the bar
  // lies outside them.
  int CodesAt(int bar) const;
  // The code a value of a code array holds; 0 for the no-data value.
  static int SignalCode(double value);

  // ---- the records the dialog and the report use ----
  CSysTradeProp& GetSysTradeProp() { return m_SysTradeProp; }
  CChartOrderInfo& GetOrderInfo() { return m_OrderInfo; }
  const CSeries& GetBuySig() const { return m_arrBuySig; }
  const CSeries& GetSellSig() const { return m_arrSellSig; }
  int GetSelSig() const { return m_nSelSig; }
  int GetLastBuySigIdx() const { return m_nLastBuySigIdx; }
  int GetLastSellSigIdx() const { return m_nLastSellSigIdx; }

 protected:
  // The colours of the arrow kinds; the selected group's kinds darker when focused.
  void CreatePens(CPen* pens, BOOL focused);
  void CreateBrushes(CBrush* brushes, BOOL focused);
  void funcDrawArrow(CDC* dc, int codes, int x, const CRect& bar, CPen* pens, CBrush* brushes, CPen* shadow,
                     BOOL focused);
  // An arrow under (up) or over the bar rectangle, s pixels large.
  void DrawArrow(CDC* dc, int x, const CRect& bar, CPen* shadow, int s, bool up);
  // The bars of the slots first..last that carry codes: visit(slot, bar, long code, short code).
  template <typename Visit>
  void ForEachSignal(int first, int last, Visit visit);
  // Bar rectangle of a slot: 2 pixels either side of its centre, from its high to its low.
  CRect BarRect(int slot, int bar);

  CSeries m_arrBuySig;
  CSeries m_arrSellSig;
  int m_nSelSig = -1;
  int m_nLastBuySigIdx = -1;
  int m_nLastSellSigIdx = -1;
  CSysTradeProp m_SysTradeProp;
  CChartOrderInfo m_OrderInfo;

 private:
  COLORREF KindColor(int kind, BOOL focused);
  int ShowSysTradeDialog();
  int RaiseReport(int command);
  // The best close of a position since its entry; the filter asks bar after bar, so each step
  // adds one bar instead of searching the whole trade again.
  struct BestClose {
    bool filtering = false;  // only inside one filter pass, over prices that do not change
    const void* series = nullptr;
    int entry = -1, current = -1, side = -1, best = -1;
  };
  int BestSinceEntry(const CSeries& close, int entry, int current, int side);

  // A strategy whose conditions do not all run gives no signals; the change is logged once.
  bool m_bFailed = false;
  BestClose m_best;
};
