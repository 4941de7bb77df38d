// The up-down control ("msctls_updown32"): a pair of arrow buttons that step a position through a
// range, faster the longer an arrow is held (UDM_SETACCEL). Each step is offered to the parent as
// UDN_DELTAPOS (which may refuse it), then reported as WM_VSCROLL (WM_HSCROLL with UDS_HORZ). It
// can sit beside a buddy window (UDS_ALIGNRIGHT/LEFT), show the position as the buddy's text
// (UDS_SETBUDDYINT, read back from it too) and take the buddy's arrow keys (UDS_ARROWKEYS).
// CSpinButtonCtrl is the MFC-shaped wrapper.
#pragma once

#include "platform/commonctrl.h"

#define UPDOWN_CLASS "msctls_updown32"

#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

struct UDACCEL {
  UINT nSec;  // seconds held before this increment applies
  UINT nInc;
};
using LPUDACCEL = UDACCEL*;

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;    // the position before the step
  int iDelta;  // the proposed change; the parent may change it or refuse the step
};
using LPNMUPDOWN = NMUPDOWN*;
using NM_UPDOWN = NMUPDOWN;

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  CSpinButtonCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL SetAccel(int count, UDACCEL* accel) {
    return static_cast<BOOL>(Send(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
  }
  UINT GetAccel(int count, UDACCEL* accel) const {
    return static_cast<UINT>(Send(UDM_GETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
  }
  int SetBase(int base) { return static_cast<int>(Send(UDM_SETBASE, static_cast<WPARAM>(base))); }
  UINT GetBase() const { return static_cast<UINT>(Send(UDM_GETBASE)); }
  CWnd* SetBuddy(CWnd* buddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(Send(UDM_GETBUDDY))); }
  // The position in the low word; the high word is non-zero when the buddy's text is not a number.
  int SetPos(int pos) { return static_cast<short>(LOWORD(Send(UDM_SETPOS, 0, MAKELPARAM(pos, 0)))); }
  int GetPos() const { return static_cast<int>(Send(UDM_GETPOS)); }
  int SetPos32(int pos) { return static_cast<int>(Send(UDM_SETPOS32, 0, pos)); }
  int GetPos32(LPBOOL error = nullptr) const { return static_cast<int>(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
  void SetRange(short lower, short upper) { Send(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
  void SetRange32(int lower, int upper) { Send(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  DWORD GetRange() const { return static_cast<DWORD>(Send(UDM_GETRANGE)); }
  void GetRange(int& lower, int& upper) const {
    DWORD r = GetRange();
    lower = static_cast<short>(HIWORD(r));
    upper = static_cast<short>(LOWORD(r));
  }
  void GetRange32(int& lower, int& upper) const {
    Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
};
