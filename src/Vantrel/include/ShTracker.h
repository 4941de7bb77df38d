// CShTracker: a chart object that turns a press, a drag and a release inside its area into drag
// steps (start, moves, drop or click) and reports hovering; CGapTracker: the two per pane over its
// Y-axis columns; CFrameTracker (FrameTracker.h): one per pane, for zooming by dragging.
//
// Tracks are drawn by the chart's paint: a drag step asks for a repaint, and the tracker draws its
// track over the new picture from `Draw`, so nothing of an earlier track is left behind.
#pragma once

#include "ShObject.h"

class CShChart;
class CSubFrame;

// Tracker flags.
enum : int { TRACK_HOVER = 1, TRACK_DRAG = 2, TRACK_CLIENTDC = 4 };

class CShTracker : public CShObject {
 public:
  CShTracker();
  ~CShTracker() override;

  void Draw(CDC* dc) override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  void OnCaptureChanged(CWnd* wnd) override;

  virtual void SetCursor(UINT id);
  virtual void Init(CShChart* chart, int flags, int threshold);
  virtual void OnStartDrag(CDC* dc, CSize offset);
  virtual void OnStartDragAt(CDC* dc, CPoint pt);
  virtual void OnDragBy(CDC* dc, CSize offset);
  virtual void OnDragTo(CDC* dc, CPoint pt);
  virtual void OnDropBy(CDC* dc, CSize offset);
  virtual void OnDropAt(CDC* dc, CPoint pt);
  virtual void OnClick(CDC* dc, CPoint pt);
  virtual void OnHoverEnter(CDC* dc);
  virtual void OnHoverLeave(CDC* dc);
  virtual void EraseTrack(CDC* dc);
  virtual void DrawTrack(CDC* dc);
  virtual void DrawHover(CDC* dc);
  virtual void EraseHover(CDC* dc);

  CShChart* GetChart() const { return m_pChart; }
  int IsPressed() const { return m_bPressed; }
  int IsDragging() const { return m_bDragging; }
  int IsHovering() const { return m_bHovering; }

 protected:
  // The chart shows the track again (its paint calls Draw): the whole window here; a tracker
  // that knows what its step changed asks for less.
  virtual void RepaintTrack();

  CShChart* m_pChart = nullptr;
  int m_bPressed = 0;
  int m_bDragging = 0;
  int m_bHovering = 0;
  int m_nFlags = TRACK_DRAG;
  int m_nThreshold = 5;
  CPoint m_ptPress;
  CPoint m_ptLast;
};

class CGapTracker : public CShTracker {
 public:
  explicit CGapTracker(CSubFrame* frame) : m_pFrame(frame) {}
  // Keeps the pane; hovering reported, a 5-pixel threshold.
  void Attach(CSubFrame* frame, int unused);
  void DrawHover(CDC* dc) override;
  CSubFrame* GetSubFrame() const { return m_pFrame; }

 private:
  CSubFrame* m_pFrame;
};
