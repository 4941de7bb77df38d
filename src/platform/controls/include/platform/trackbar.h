// The track bar ("msctls_trackbar32"): a thumb moved along a channel over a range, by mouse
// (drag the thumb, click the channel to page) and keys, with tick marks and a selection range.
// It moves its own position and reports each move to its parent as WM_HSCROLL (WM_VSCROLL when
// TBS_VERT) with a TB_* code and its own handle in lParam; its background comes from the
// parent's WM_CTLCOLORSTATIC. CSliderCtrl is the MFC-shaped wrapper.
#pragma once

#include <vector>

#include "platform/commonctrl.h"

#define TRACKBAR_CLASS "msctls_trackbar32"

#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_SETSEL (WM_USER + 10)
#define TBM_SETSELSTART (WM_USER + 11)
#define TBM_SETSELEND (WM_USER + 12)
#define TBM_GETPTICS (WM_USER + 14)
#define TBM_GETTICPOS (WM_USER + 15)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_GETSELSTART (WM_USER + 17)
#define TBM_GETSELEND (WM_USER + 18)
#define TBM_CLEARSEL (WM_USER + 19)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
#define TBM_SETTHUMBLENGTH (WM_USER + 27)
#define TBM_GETTHUMBLENGTH (WM_USER + 28)

// Notification codes in the low word of WM_HSCROLL/WM_VSCROLL.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  CSliderCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetLineSize() const { return Int(TBM_GETLINESIZE); }
  int SetLineSize(int size) { return Int(TBM_SETLINESIZE, 0, size); }
  int GetPageSize() const { return Int(TBM_GETPAGESIZE); }
  int SetPageSize(int size) { return Int(TBM_SETPAGESIZE, 0, size); }
  int GetRangeMax() const { return Int(TBM_GETRANGEMAX); }
  int GetRangeMin() const { return Int(TBM_GETRANGEMIN); }
  void GetRange(int& min, int& max) const {
    min = GetRangeMin();
    max = GetRangeMax();
  }
  void SetRangeMin(int min, BOOL redraw = FALSE) { Send(TBM_SETRANGEMIN, redraw, min); }
  void SetRangeMax(int max, BOOL redraw = FALSE) { Send(TBM_SETRANGEMAX, redraw, max); }
  // Both ends at once; unlike TBM_SETRANGE this keeps 32-bit values.
  void SetRange(int min, int max, BOOL redraw = FALSE) {
    SetRangeMin(min, FALSE);
    SetRangeMax(max, redraw);
  }
  void GetSelection(int& min, int& max) const {
    min = Int(TBM_GETSELSTART);
    max = Int(TBM_GETSELEND);
  }
  void SetSelection(int min, int max) {
    Send(TBM_SETSELSTART, FALSE, min);
    Send(TBM_SETSELEND, TRUE, max);
  }
  void ClearSel(BOOL redraw = FALSE) { Send(TBM_CLEARSEL, redraw); }
  void GetChannelRect(LPRECT rect) const { Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  void GetThumbRect(LPRECT rect) const { Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  int GetPos() const { return Int(TBM_GETPOS); }
  void SetPos(int pos) { Send(TBM_SETPOS, TRUE, pos); }
  UINT GetNumTics() const { return static_cast<UINT>(Send(TBM_GETNUMTICS)); }
  DWORD* GetTicArray() const { return reinterpret_cast<DWORD*>(Send(TBM_GETPTICS)); }
  int GetTic(int index) const { return Int(TBM_GETTIC, static_cast<WPARAM>(index)); }
  int GetTicPos(int index) const { return Int(TBM_GETTICPOS, static_cast<WPARAM>(index)); }
  BOOL SetTic(int pos) { return static_cast<BOOL>(Send(TBM_SETTIC, 0, pos)); }
  void SetTicFreq(int freq) { Send(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
  void ClearTics(BOOL redraw = FALSE) { Send(TBM_CLEARTICS, redraw); }
  int GetThumbLength() const { return Int(TBM_GETTHUMBLENGTH); }
  void SetThumbLength(int length) { Send(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(length)); }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
};
