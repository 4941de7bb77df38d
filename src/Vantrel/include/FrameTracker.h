// CFrameTracker: one per pane of a sheet, made when the pane joins its sheet. Dragging across the
// pane zooms: to the right it shows only the dragged bars, to the left all bars again; downwards
// it fixes the Y axis to the dragged values, upwards it returns it to automatic scaling. While
// dragging it shows a translucent band with the dates or values at both ends.
#pragma once

#include "ShTracker.h"

class CFrameTracker : public CShTracker {
 public:
  enum : int { MODE_NONE = 0, MODE_HORZ = 1, MODE_VERT = 2 };

  CFrameTracker();
  ~CFrameTracker() override;

  // Keeps the pane and takes its chart, with dragging, a client DC and a 10-pixel threshold.
  void Attach(CSubFrame* frame);
  // Applies a finished drag from (x1, y1) to (x2, y2) to the pane's axes.
  void ApplyRange(int x1, int y1, int x2, int y2);
  CSubFrame* GetSubFrame() const { return m_pFrame; }
  int GetMode() const { return m_nMode; }
  CRect GetSelection() const { return m_rcSelect; }

  int HitTest(CPoint pt) override;
  void OnCaptureChanged(CWnd* wnd) override;
  void OnStartDrag(CDC* dc, CSize offset) override;
  void OnDragTo(CDC* dc, CPoint pt) override;
  void OnDropAt(CDC* dc, CPoint pt) override;
  void DrawTrack(CDC* dc) override;
  virtual void DrawStartXLabel(CDC* dc);
  virtual void DrawEndXLabel(CDC* dc);
  virtual void DrawStartYLabel(CDC* dc);
  virtual void DrawEndYLabel(CDC* dc);

 protected:
  // A horizontal step repaints the strip between the band's old and new edge and the row of the
  // end label; other steps repaint the window.
  void RepaintTrack() override;

 private:
  void DrawLabel(CDC* dc, const CString& text, int x, int y);

  CSubFrame* m_pFrame = nullptr;
  CRect m_rcSelect;
  int m_nMode = MODE_NONE;
  int m_nLastEdge = 0;
  int m_nLastMode = MODE_NONE;
};
