// The header control ("SysHeader32"): the row of column titles above a report list. Items have a
// text, width, alignment, item data and a display order; with HDS_BUTTONS a title is a button
// that reports clicks (HDN_ITEMCLICK), and dragging a divider resizes the column on its left
// (HDN_BEGINTRACK, which may refuse, HDN_TRACK, HDN_ENDTRACK, HDN_ITEMCHANGING/ITEMCHANGED).
// CHeaderCtrl is the MFC-shaped wrapper.
#pragma once

#include "platform/commonctrl.h"

#define WC_HEADER "SysHeader32"

#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_HOTTRACK 0x0004
#define HDS_HIDDEN 0x0008
#define HDS_DRAGDROP 0x0040
#define HDS_FULLDRAG 0x0080

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEM (HDM_FIRST + 1)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEM (HDM_FIRST + 3)
#define HDM_SETITEM (HDM_FIRST + 4)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_SETIMAGELIST (HDM_FIRST + 8)
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
#define HDM_GETORDERARRAY (HDM_FIRST + 17)
#define HDM_SETORDERARRAY (HDM_FIRST + 18)

#define HDI_WIDTH 0x0001
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_ORDER 0x0080

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_JUSTIFYMASK 0x0003
#define HDF_IMAGE 0x0800
#define HDF_SORTUP 0x0400
#define HDF_SORTDOWN 0x0200
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

#define HHT_NOWHERE 0x0001
#define HHT_ONHEADER 0x0002
#define HHT_ONDIVIDER 0x0004
#define HHT_ONDIVOPEN 0x0008
#define HHT_ABOVE 0x0100
#define HHT_BELOW 0x0200
#define HHT_TORIGHT 0x0400
#define HHT_TOLEFT 0x0800

// Owner drawing of a title (HDF_OWNERDRAW) through WM_DRAWITEM.
#define ODT_HEADER 100

#define HDN_FIRST (0U - 300U)
#define HDN_ITEMCHANGING (HDN_FIRST - 0)
#define HDN_ITEMCHANGED (HDN_FIRST - 1)
#define HDN_ITEMCLICK (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICK (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICK (HDN_FIRST - 5)
#define HDN_BEGINTRACK (HDN_FIRST - 6)
#define HDN_ENDTRACK (HDN_FIRST - 7)
#define HDN_TRACK (HDN_FIRST - 8)

struct HDITEM {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
using LPHDITEM = HDITEM*;
using HD_ITEM = HDITEM;

struct HDLAYOUT {
  RECT* prc;          // in: the parent's area; out: what is left below the header
  WINDOWPOS* pwpos;   // out: where the header goes
};
using LPHDLAYOUT = HDLAYOUT*;

struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
using LPHDHITTESTINFO = HDHITTESTINFO*;

struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;  // 0 left, 1 right, 2 middle
  HDITEM* pitem;
};
using LPNMHEADER = NMHEADER*;
using HD_NOTIFY = NMHEADER;

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  CHeaderCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetItemCount() const { return Int(HDM_GETITEMCOUNT); }
  BOOL GetItem(int index, HDITEM* item) const { return Int(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  BOOL SetItem(int index, HDITEM* item) { return Int(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  int InsertItem(int index, HDITEM* item) { return Int(HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  BOOL DeleteItem(int index) { return Int(HDM_DELETEITEM, static_cast<WPARAM>(index)); }
  BOOL Layout(HDLAYOUT* layout) { return Int(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)); }
  BOOL GetItemRect(int index, LPRECT rect) const { return Int(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
  int HitTest(HDHITTESTINFO* info) const { return Int(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)); }
  int OrderToIndex(int order) const { return Int(HDM_ORDERTOINDEX, static_cast<WPARAM>(order)); }
  BOOL GetOrderArray(int* order, int count = -1) const;
  BOOL SetOrderArray(int count, int* order) {
    return Int(HDM_SETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order));
  }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
};
