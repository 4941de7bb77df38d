// CStdBarChartCtrl ("Standard.BarChartCtrl.1"): a row of vertical bars, each with its label
// under it and its value (or share of the largest value) over it, on a background with a grid
// and a title strip; hovering over a bar shows a tip with its label, value and percentage. The
// bars are the values of the field bound to "Values" (labels from "Labels"), redrawn whenever the
// field changes; without a bound field the chart shows three sample bars. The chart is drawn
// off-screen and copied to the window, one to one or stretched.
#pragma once

#include <memory>
#include <vector>

#include "CtrlBindableBase.h"
#include "FontRes.h"
#include "platform/mfc.h"

class IField;

// A colour with each component c made |c - n|.
COLORREF ShiftColor(COLORREF color, int n);
// a and b mixed at p percent of a: each component (a - b) * p / 100 + b.
COLORREF MixColor(COLORREF a, COLORREF b, int percent);

struct BarEntry {
  CString label;
  double value = 0;
  COLORREF color = 0;
};

// The bars and their layout values.
class CBarSeries {
 public:
  CBarSeries();

  void Add(double value, const char* label, COLORREF color);
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_bars.size()); }
  // Value -1, empty label and colour 0 outside the list.
  BarEntry GetAt(int index) const;
  // The largest value, or 1.0 when that is 0: what heights and shares are taken of.
  double Divisor() const { return m_dLargest != 0 ? m_dLargest : 1.0; }
  // Draws the bars on the drawing rectangle; the chart height becomes its height - 2.
  void Draw(CDC* dc, const CRect& area);

  double m_dLargest = 0;
  int m_nTotalWidth = 0;  // count x (bar width + gap)
  int m_nChartHeight = 0;
  int m_bLabels = 1;
  int m_bValues = 1;
  int m_nValueMode = 1;  // 0: share of the largest "%0.01f%%"; 1: the value "%0.02f"
  int m_nBarWidth = 24;
  int m_nGap = 20;
  double m_dHitScale = 0;
  double m_dHitIndex = 0;
  COLORREF m_bandColor = RGB(255, 255, 255);
  CFontRes m_font;
  double m_dLeftOffset = 0;

 private:
  void DrawBar(CDC* dc, const CRect& area, int index, int available);
  std::vector<BarEntry> m_bars;
};

// The grid lines behind the bars.
struct CBarGrid {
  unsigned columns = 0;
  unsigned rows = 0;
  int step = 10;
  CPen pen;
  void SetColor(COLORREF back);
  void Draw(CDC* dc, const CRect& area);
};

// The hover window: a rounded popup with the bar's label, value and percentage.
class CBarTip : public CWnd {
 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 100;
  static constexpr UINT kHideTimer = 1;
  static constexpr UINT kShowTime = 4000;

  CBarTip();
  ~CBarTip() override;

  BOOL CreateTip(CWnd* owner, const int* enabled);
  void Show(const CString& text);
  void Hide();
  const CString& GetText() const { return m_strText; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  // The window at the cursor, kept inside the screen.
  CPoint PlaceAtCursor(CPoint cursor) const;

  CPoint m_lastCursor{-1, -1};
  BOOL m_bTimer = FALSE;
  CString m_strText;
  const int* m_pEnabled = nullptr;  // the chart's tip flag
  CBrush m_frameBrush;
  CBrush m_fillBrush;
  CFontRes m_titleFont;
  CFontRes m_lineFont;
  CRgn m_paintRegion;
};

class CStdBarChartCtrl : public CWnd, public CCtrlBindableBase {
 public:
  CStdBarChartCtrl();
  ~CStdBarChartCtrl() override;

  void SetBackColor(COLORREF color);
  void AddBar(double value, const char* label, COLORREF color, BOOL redraw);
  void ShowLabels(BOOL show, BOOL redraw);
  void ShowGrid(BOOL show, BOOL redraw);
  void ShowValues(int mode, BOOL show, BOOL redraw);
  void SetStretch(BOOL stretch) { m_bStretch = stretch; }
  void EnableTip(BOOL enable) { m_bTip = enable; }

  // Control base
  void InitTypeLibrary() override;
  void ReposWindow(const CRealRect& rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  // Takes the bars from the bound fields.
  int Update() override;

  const CBarSeries& GetSeries() const { return m_Series; }
  const CRect& GetDrawingRect() const { return m_rcDrawing; }
  // The tip text of the bar under a client point ("" for none).
  CString HitTest(CPoint point);
  CBarTip& GetTip() { return m_Tip; }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint pt) override;

 private:
  void PrepareBuffer(CDC* dc);
  void Redraw();
  void AddSampleBars();
  void ReleaseBuffer();

  COLORREF m_backColor = 0;
  CRect m_rcClient;
  CBrush m_frameBrush;
  CBarGrid m_Grid;
  int m_bGrid = 1;
  int m_bStretch = 0;
  int m_bTip = 1;
  CBarSeries m_Series;
  std::unique_ptr<CDC> m_pMemDC;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CRect m_rcDrawing;
  CString m_strTitle = "BarChart";
  CString m_strTip;
  CBarTip m_Tip;
  IField* m_pValues = nullptr;  // not owned
  IField* m_pLabels = nullptr;
};
