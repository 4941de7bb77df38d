// CCrossIndicator (object type 900): the crosshair of the chart's cross tool. The chart keeps it
// among its window objects, focused, while the cross tool is chosen. XOR lines follow the mouse
// over the sub-frame under it, with the date of the bar on the X axis and the value on the Y axis
// in label boxes whose covered pixels are kept and put back. It raises the chart's events
// OnBeginReportPrice when it comes over a sheet, OnReportPrice with the prices of the bar under it
// at every move, arrow key and real-time update, and OnEndReportPrice when it leaves the sheets.
#pragma once

#include <memory>
#include <vector>

#include "ShObject.h"

class CBitmap;
class CShChart;
class CSheet;
class CSubFrame;
class CXAxis;
class CYAxis;

class CCrossIndicator : public CShObject {
 public:
  CCrossIndicator();
  ~CCrossIndicator() override;

  void SetChart(CShChart* chart) { m_pChart = chart; }
  // A repaint: the lines and labels at the current position.
  void Draw(CDC* dc) override;
  void RTUpdate(int full) override;
  // Follows the mouse and leaves the move to the other objects (0).
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  // Arrow keys step one bar or one value step.
  int OnKeyDown(int key) override;
  void OnCaptureChanged(CWnd* wnd) override;

  virtual void ReportPrice();
  virtual void EndReportPrice();
  virtual void BeginReportPrice();

  CPoint GetPoint() const { return m_ptLast; }
  int IsReporting() const { return m_bReporting; }
  int IsDrawn() const { return m_bDrawn; }
  double GetPosIdx() const { return m_cur.idx; }
  double GetPosVal() const { return m_cur.val; }
  CSubFrame* GetSubFrame() const { return m_cur.frame; }

 private:
  struct State {
    CSheet* sheet = nullptr;
    CSubFrame* frame = nullptr;
    CXAxis* xAxis = nullptr;
    CYAxis* yAxis = nullptr;
    double idx = 0.0;
    double val = 0.0;
  };
  // The pixels under one label box, kept to be put back before the box moves.
  struct LabelSave {
    CSubFrame* frame = nullptr;
    std::unique_ptr<CBitmap> bitmap;
    CRect box;
  };

  bool Ready(const State& s) const;
  void EraseLines(CDC* dc);
  void DrawCross(CDC* dc);
  void DrawLines(CDC* dc, const State& s, bool labels);
  void DrawXLabel(CDC* dc, CSubFrame* frame, int x);
  void DrawYLabel(CDC* dc, CSubFrame* frame, int y);
  void PutBack(CDC* dc, std::vector<LabelSave>& saves, CSubFrame* frame);
  void Keep(CDC* dc, std::vector<LabelSave>& saves, CSubFrame* frame, const CRect& box);
  void Hide();
  void StepBar(int step);
  void StepValue(int up);
  void Repaint();

  CShChart* m_pChart = nullptr;
  State m_cur;
  State m_prev;
  State m_drawnAt;  // where the XOR lines on the screen stand
  int m_bReporting = 0;
  int m_bRepost = 0;
  int m_bDrawn = 0;
  std::vector<LabelSave> m_xLabels;
  std::vector<LabelSave> m_yLabels;
  CPoint m_ptLast{-1, -1};
};
