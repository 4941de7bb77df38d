// CShTracker: a chart object that turns a press, a drag and a release inside its area into drag
// steps; CGapTracker: the two per pane over its Y-axis columns; CFrameTracker (FrameTracker.h):
// one per pane, for zooming by dragging.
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

  virtual void SetCursor(UINT id);
  virtual void Init(CShChart* chart, int flags, int threshold);
  CShChart* GetChart() const { return m_pChart; }

 protected:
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
  CSubFrame* GetSubFrame() const { return m_pFrame; }

 private:
  CSubFrame* m_pFrame;
};
