// CPieChartWnd: a tilted three-dimensional pie of slices with percentage labels, a legend with
// a scroll bar and a title; a click selects the slice under the pointer.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/scrollbar.h"
#include "platform/wnd.h"

struct _cairo;

struct PieSlice {
  double value = 0;
  float fraction = 0;
  float sweep = 0;
  float lightFactor = 120.0f;
  float darkFactor = 10.0f;
  DWORD light = 0, dark = 0;  // ARGB
  DWORD colour = 0;           // 0x00RRGGBB
  CString text, key;
  float projectedSweep = 0;
  BYTE alpha = 255;
  int selected = 0;
  int explode = 0;
};

class CPieChartWnd : public CWnd {
 public:
  CPieChartWnd() = default;
  ~CPieChartWnd() override;

  // The title shown from the next creation of the window on.
  void SetTitle(const CString& title) { m_title = title; }
  // A slice with a new, non-empty key and a positive value; null otherwise.
  const PieSlice* AddSlice(const CString& key, const CString& text, double value, DWORD colour);
  void RemoveAllSlices();
  void SetTilt(int degrees);
  // Thickness in pixels; a negative one is refused.
  BOOL SetThickness(int pixels);
  void SetBackColour(COLORREF colour) { m_background = colour; Invalidate(FALSE); }
  void SetFonts(const LOGFONT& font);

  const std::vector<PieSlice>& Slices() const { return m_slices; }
  int PieAreaRight() const { return m_pieRight; }
  // The square the pie is drawn in (with the pie flag) or the legend's extent (without).
  CRect LayoutRect(bool pie) const;
  // The slice under the point, in painting order reversed; -1 when none.
  int HitTest(CPoint point);
  // The text of a slice's label on the pie and in the legend.
  static CString PieLabel(float fraction);
  static CString LegendLabel(float fraction);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;

 private:
  struct Geometry;
  Geometry Project();
  std::vector<int> PaintOrder(const Geometry& g) const;
  // Builds the slice's parts as paths; `paint` fills them, otherwise the point is tested.
  bool SlicePaths(_cairo* cr, const Geometry& g, int index, bool paint, double x = 0, double y = 0) const;
  void DrawLegend(CDC& dc);
  void DrawLabels(CDC& dc, const Geometry& g);
  void UpdateLegend();
  void FirstRowFromPosition(int position, bool adjustEnd);

  CScrollBar m_scroll;
  float m_startAngle = 0;
  float m_projectedStart = 0;
  int m_tilt = 0;
  double m_depthRatio = 0.5;
  double m_total = 0;
  COLORREF m_background = RGB(255, 255, 255);
  int m_boxWidth = 50;
  int m_rowHeight = 20;
  int m_pieRight = 200;
  int m_scrollInset = 20;
  int m_rowGap = 10;
  LOGFONT m_legendFont{};
  LOGFONT m_titleFont{};
  int m_legendHeight = 0;
  int m_firstRow = 0;
  int m_visibleBottom = 1000;
  DWORD m_textColour = 0xFF000000;
  DWORD m_percentBack = 0xFFFFFFFF;
  CString m_title;
  int m_front = -1, m_back = -1;
  DWORD m_selection = 0xFF6BE6FF;
  int m_showLabels = 1;
  std::vector<PieSlice> m_slices;
};
