// CGraphEventSignal ("GraphEventSignal"): the events of an indicator on the price bars: every bar
// where the first line of its definition is positive gets an up arrow under the bar, every bar
// where it is negative a down arrow over it.
#pragma once

#include "graphs/GraphSignalBase.h"

class CGraphEventSignal : public CGraphSignalBase {
 public:
  CGraphEventSignal();

  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;
  CString GetToolTipText() override { return CString(); }

 private:
  void DrawLine(CDC* dc, int line, bool focused);
};
