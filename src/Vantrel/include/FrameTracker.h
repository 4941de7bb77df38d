// CFrameTracker: one per pane of a sheet, made when the pane joins its sheet; dragging across the
// pane zooms its axes.
#pragma once

#include "ShTracker.h"

class CFrameTracker : public CShTracker {
 public:
  CFrameTracker();
  ~CFrameTracker() override;

  // Keeps the pane and takes its chart, with dragging, a client DC and a 10-pixel threshold.
  void Attach(CSubFrame* frame);
  CSubFrame* GetSubFrame() const { return m_pFrame; }

 private:
  CSubFrame* m_pFrame = nullptr;
  CRect m_rcSelect;
  int m_nMode = 0;
};
