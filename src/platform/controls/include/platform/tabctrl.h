// The tab control ("SysTabControl32"): a row of tabs (or buttons with TCS_BUTTONS) over a page
// area, with texts, images from an image list and item data. The user switches tabs by click or
// arrow keys: the parent is asked first (TCN_SELCHANGING, which may refuse) and told after
// (TCN_SELCHANGE); TCM_SETCURSEL switches silently. Owner-drawn tabs (TCS_OWNERDRAWFIXED) are
// painted by the parent through WM_DRAWITEM. Tabs that do not fit scroll with two arrows at the
// right of the row. CTabCtrl is the MFC-shaped wrapper; its DrawItem gets the reflected
// WM_DRAWITEM.
#pragma once

#include "platform/commonctrl.h"

#define WC_TABCONTROL "SysTabControl32"

#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEM (TCM_FIRST + 5)
#define TCM_SETITEM (TCM_FIRST + 6)
#define TCM_INSERTITEM (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_SETMINTABWIDTH (TCM_FIRST + 49)
#define TCM_HIGHLIGHTITEM (TCM_FIRST + 51)

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using LPTCITEM = TCITEM*;
using TC_ITEM = TCITEM;

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
using LPTCHITTESTINFO = TCHITTESTINFO*;

struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

class CImageList;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  CTabCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  CImageList* GetImageList() const;
  CImageList* SetImageList(CImageList* list);
  int GetItemCount() const { return Int(TCM_GETITEMCOUNT); }
  BOOL GetItem(int index, TCITEM* item) const { return Int(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  BOOL SetItem(int index, TCITEM* item) { return Int(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  BOOL SetItemExtra(int) { return FALSE; }
  BOOL GetItemRect(int index, LPRECT rect) const { return Int(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
  int GetCurSel() const { return Int(TCM_GETCURSEL); }
  int SetCurSel(int index) { return Int(TCM_SETCURSEL, static_cast<WPARAM>(index)); }
  int GetCurFocus() const { return Int(TCM_GETCURFOCUS); }
  void SetCurFocus(int index) { Send(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
  CSize SetItemSize(CSize size) {
    DWORD old = static_cast<DWORD>(Send(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    return CSize(LOWORD(old), HIWORD(old));
  }
  void SetPadding(CSize size) { Send(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
  int SetMinTabWidth(int width) { return Int(TCM_SETMINTABWIDTH, 0, width); }
  int GetRowCount() const { return Int(TCM_GETROWCOUNT); }
  BOOL HighlightItem(int index, BOOL highlight = TRUE) { return Int(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(index), MAKELPARAM(highlight, 0)); }

  LONG InsertItem(int index, TCITEM* item) { return Int(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  LONG InsertItem(int index, LPCSTR text);
  LONG InsertItem(int index, LPCSTR text, int image);
  LONG InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param);
  BOOL DeleteItem(int index) { return Int(TCM_DELETEITEM, static_cast<WPARAM>(index)); }
  BOOL DeleteAllItems() { return Int(TCM_DELETEALLITEMS); }
  void AdjustRect(BOOL larger, LPRECT rect) { Send(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
  void RemoveImage(int image) { Send(TCM_REMOVEIMAGE, static_cast<WPARAM>(image)); }
  int HitTest(TCHITTESTINFO* info) const { return Int(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)); }

  // Owner drawing: the parent's WM_DRAWITEM about this control comes here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
};
