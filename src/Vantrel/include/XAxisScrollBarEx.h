// CXAxisScrollBarEx (element SCROLLBAREX): the X-axis scroll bar a sheet shows under its panes.
// Besides the arrows, page areas and thumb of a scroll bar it has "+" and "-" zoom buttons, grips
// at both ends of the thumb that move one end of the view, double clicks that widen the view to
// all bars and back, and the automatic move and shrink towards the newest bar.
//
// The automatic scroll runs a worker thread that only paces the steps: each step is carried out
// on the chart window's thread (WM_CHART_UPDATEAXIS naming this bar), so the axis is never
// touched from two threads. A press anywhere in the chart, or the bar going away, stops it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "XAxisScrollBar.h"

class CXAxisScrollBarEx : public CXAxisScrollBar {
 public:
  // The parts a press can hit.
  enum : int {
    PART_NONE = -1,
    PART_ARROW_BACK = 0,
    PART_ARROW_FORWARD = 1,
    PART_THUMB = 2,
    PART_PAGE_BACK = 3,
    PART_PAGE_FORWARD = 4,
    PART_LEFT_GRIP = 5,
    PART_RIGHT_GRIP = 6,
    PART_ZOOM_IN = 7,
    PART_ZOOM_OUT = 8,
    PART_TOGGLE = 10,
  };

  CXAxisScrollBarEx();
  ~CXAxisScrollBarEx() override;

  int ReadDataHook(orvex::XmlNode node) override;
  void CalcRect() override;
  void Draw(CDC* dc) override;
  int Update() override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  void OnCaptureChanged(CWnd* wnd) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;
  void OnScroll(int start, int end) override;

  // The width the bar needs to show its minimum span.
  int GetNeededWidth() const;
  // Automatic move (shrink 0) or shrink (1) towards the newest bar.
  void StartAuto(int shrink);
  // One automatic step on the window thread: 1 to go on, 0 when the newest bar is shown or the
  // run was stopped (the sheet then gets its disable flag back).
  int AutoStep();
  int IsAutoRunning() const { return m_bWorkerRunning.load(); }
  void SetAutoInterval(int ms) { m_nInterval = ms; }

  int GetHitPart() const { return m_nHitPart; }
  int GetSpan() const { return m_nSpan; }
  CRect GetThumbRect() const { return m_rcThumb; }
  CRect GetTrackRect() const { return m_rcTrack; }
  CRect GetArrowRect(int forward) const { return forward ? m_rcArrow2 : m_rcArrow1; }
  CRect GetZoomRect(int out) const { return out ? m_rcZoomOut : m_rcZoomIn; }
  CRect GetGripRect(int right) const { return right ? m_rcRightGrip : m_rcLeftGrip; }
  // Where the thumb shows the number of bars in view: between its grips; empty when it does not fit.
  CRect GetCountRect(CDC* dc) const;

 private:
  void Commit();
  void FollowThumb();
  // The plain scroll-bar press: arrows, page areas and thumb. True when a part was hit.
  bool PressPlain(const CPoint& pt);
  void ZoomIn(int limit);
  void ZoomOut();
  void DragThumb(const CPoint& pt);
  void DragLeftGrip(const CPoint& pt);
  void DragRightGrip(const CPoint& pt);
  void DrawBox(CDC* dc, const CRect& r, COLORREF fill);
  void DrawGlyph(CDC* dc, const CRect& r, int part);
  void DrawCount(CDC* dc);
  void Run(HWND hwnd, std::atomic<int>& flag);
  void StopWorker();
  void FinishAuto();
  void InvalidateChart();

  CRect m_rcArrow1, m_rcArrow2, m_rcTrack, m_rcThumb, m_rcPageBack, m_rcPageForward;
  CRect m_rcLeftGrip, m_rcRightGrip, m_rcZoomIn, m_rcZoomOut;
  int m_nHitPart = PART_NONE;
  CPoint m_ptDragOffset;
  CPoint m_ptPress;
  int m_bToggled = 0;
  int m_nPrevStart = -1, m_nPrevEnd = -1;
  int m_nWideStart = 0, m_nWideEnd = 0;
  int m_nStep = 1;
  int m_bShrink = 0;
  int m_nInterval = 100;

  std::thread m_Worker;
  std::atomic<int> m_bWorkerRunning{0};
  std::atomic<int> m_bStop{0};
  std::mutex m_WaitMutex;
  std::condition_variable m_WaitCv;
  int m_bFlagSaved = 0;
  int m_nSavedDisableFlag = 0;
};
