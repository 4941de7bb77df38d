// CUGMarqueeType: the marquee cell type the form grid registers (id 9): the cell's text enters
// at the right edge and moves one pixel to the left every scroll interval (20 ms), starting
// again at the right once it has wholly left the cell. The position is kept in the cell's
// parameter. A window timer of the grid moves every marquee cell in view; it starts when a
// marquee cell is drawn and stops when none is left in view or the type goes.
#pragma once

#include "CellType.h"

class CUGMarqueeType : public CUGCellType {
 public:
  CUGMarqueeType() { m_canOverLap = 0; }
  ~CUGMarqueeType() override;

  const char* GetName() override { return "Marquee Text"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  // 1 when the interval is not positive; a running timer takes the new one at once.
  int SetScrollInterval(long milliseconds);
  bool IsRunning() const { return m_timerID != 0; }

 protected:
  void StartUp();
  void Stop();
  // One step of every marquee cell in view; false when none is in view.
  bool Advance();
  static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

 private:
  UINT_PTR m_timerID = 0;
  int m_interval = 20;
};
