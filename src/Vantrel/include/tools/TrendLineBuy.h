// CTrendLineBuy (733) and CTrendLineSell (734): horizontal lines that carry order parameters and
// watch the close: when a real-time update shows the close crossing the line, the line raises
// "OnBuySignal" or "OnSellSignal" on the chart once, with the order as its argument, and greys.
// The order parameters are not saved with the line; the user sets them in the order form that the
// line's option entry and a double click open, and a line with volume 0 never signals.
#pragma once

#include "systrade/ChartOrderInfo.h"
#include "tools/TrendLineHori.h"

class CTrendLineBuy : public CTrendLineHori {
 public:
  CTrendLineBuy();
  ~CTrendLineBuy() override;

  void RTUpdate(int full) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;
  CTrendLineBase* Clone() override;
  void EndTrack(const CPoint& pt) override;
  void DrawAll(CDC* dc, int mode) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;
  // The value box of the line at row y; not used by the chart itself.
  virtual void DrawValueLabel(CDC* dc, int y, CRect area);
  virtual void CheckSignal();
  virtual void FireSignal();

  const CChartOrderInfo& GetOrderInfo() const { return m_OrderInfo; }
  void SetOrderInfo(const CChartOrderInfo& order) { m_OrderInfo = order; }
  int IsSignalled() const { return m_bSignalled; }
  // "TrendLine Option..." and a double click on the line: the order parameters in the order
  // form; 1.
  int ShowOrderOption();

 protected:
  // The line's own colour: red for a buy, blue for a sell.
  virtual COLORREF SideColor() const { return RGB(255, 0, 0); }
  void CopyOrderTo(CTrendLineBuy* copy) const;

  CSavedArea m_areaLabelBox;
  int m_bSignalled = 0;
  CChartOrderInfo m_OrderInfo;
  CString m_strSide;
};

class CTrendLineSell : public CTrendLineBuy {
 public:
  CTrendLineSell();
  ~CTrendLineSell() override;

  CTrendLineBase* Clone() override;
  void FireSignal() override;

 protected:
  COLORREF SideColor() const override { return RGB(0, 0, 255); }
};
