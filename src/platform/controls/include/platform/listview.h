// The list view ("SysListView32") in report view: rows of items with sub-items under the columns
// of a header, item data, small and state images (check boxes with LVS_EX_CHECKBOXES), single or
// multiple selection with a focused item, full-row selection, grid lines, sorting by callback,
// in-place label editing, owner-drawn rows (LVS_OWNERDRAWFIXED with WM_MEASUREITEM/WM_DRAWITEM)
// and custom-drawn colours. Every change of an item's state is offered to the parent first
// (LVN_ITEMCHANGING, which may refuse) and reported after (LVN_ITEMCHANGED). The other views
// (icon, small icon, list) are drawn as the report view. CListCtrl is the MFC-shaped wrapper.
#pragma once

#include "platform/commonctrl.h"
#include "platform/headerctrl.h"

#define WC_LISTVIEW "SysListView32"

// The four views are values of one two-bit field, not separate flags: LVS_LIST (3) has the bits of
// both LVS_REPORT (1) and LVS_SMALLICON (2), and LVS_ICON is 0. Mask with LVS_TYPEMASK and compare
// for equality; a plain bit test for LVS_REPORT would also accept LVS_LIST.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNLEFT 0x0800
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// These bits are separate from the window's own extended style. They travel through
// LVM_SETEXTENDEDLISTVIEWSTYLE and may repeat values that mean something else as a WS_EX_ style,
// so the two sets must not be mixed.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080
#define LVS_EX_FLATSB 0x00000100
#define LVS_EX_INFOTIP 0x00000400
#define LVS_EX_LABELTIP 0x00004000
#define LVS_EX_DOUBLEBUFFER 0x00010000

// Message numbers from here on mean something only to the window class that receives them. The
// month calendar's MCM_FIRST is 0x1000 too, so LVM_SETBKCOLOR and MCM_GETCURSEL are both 0x1001,
// and a message sent to the wrong kind of control is taken for another one.
#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEM (LVM_FIRST + 5)
#define LVM_SETITEM (LVM_FIRST + 6)
#define LVM_INSERTITEM (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEM (LVM_FIRST + 13)
// By the Win32 convention the LVIR_ code goes in through the left field of the same RECT that
// brings back the answer, so a RECT used again needs its code set again before each send.
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_GETSTRINGWIDTH (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_EDITLABEL (LVM_FIRST + 23)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_GETCOLUMN (LVM_FIRST + 25)
#define LVM_SETCOLUMN (LVM_FIRST + 26)
#define LVM_INSERTCOLUMN (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_CREATEDRAGIMAGE (LVM_FIRST + 33)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXT (LVM_FIRST + 45)
#define LVM_SETITEMTEXT (LVM_FIRST + 46)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#define LVM_SETHOTITEM (LVM_FIRST + 60)
#define LVM_GETHOTITEM (LVM_FIRST + 61)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_SORTITEMSEX (LVM_FIRST + 81)

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// In a mask these name the LVITEM fields that count. A field whose bit is missing is ignored,
// which lets callers pass zeros and null for the rest.
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIF_NORECOMPUTE 0x0800
#define LVIF_DI_SETITEM 0x1000

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_ACTIVATING 0x0020
// State images and overlays are numbers packed into the state word, not flags: the overlay index
// sits in bits 8 to 11 and the state image index in bits 12 to 15, so each runs from 0 to 15, with
// 0 meaning no image. State image 2 is stored as 0x2000.
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000

#define LVNI_ALL 0x0000
// The four state filters have the same values as LVIS_FOCUSED, LVIS_SELECTED, LVIS_CUT and
// LVIS_DROPHILITED, so they can be compared directly with an item's state. Keep the pairs equal
// when changing either set.
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Has the same value as LVHT_ONITEMSTATEICON, so 0x0008 alone does not tell a point above the rows
// from one on a check box, and a test against LVHT_ONITEM matches both. Read the flags together
// with iItem, which is -1 when no item was hit.
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

// Column masks are numbered differently from item masks: 0x0004 is LVCF_TEXT here but LVIF_PARAM
// for an item, and 0x0001 is LVCF_FMT here but LVIF_TEXT there. Swapping the two families compiles
// and selects the wrong fields.
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020
// Alignment is a two-bit value with left as 0, so it has to be masked with LVCFMT_JUSTIFYMASK and
// compared. LVCFMT_IMAGE lies outside that mask and can be combined with any alignment.
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800

// Negative widths are requests to measure, not sizes. They pass through the low word of an LPARAM
// in SetColumnWidth, so -1 arrives as 0xFFFF and must be read back as a signed 16-bit number.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020

#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

// Notification codes count down from here in unsigned arithmetic, which wraps by definition:
// LVN_FIRST is 0xFFFFFF9C and LVN_ITEMCHANGED is 0xFFFFFF9B. Compare them as UINT; widened to a
// signed 64-bit type they are large positive numbers, not -100 and -101.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDIT (LVN_FIRST - 5)
#define LVN_ENDLABELEDIT (LVN_FIRST - 6)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_GETDISPINFO (LVN_FIRST - 50)
#define LVN_SETDISPINFO (LVN_FIRST - 51)
#define LVN_KEYDOWN (LVN_FIRST - 55)

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Limits which bits of state are meant. With state 0 and stateMask LVIS_SELECTED an item is
  // deselected while its focus and check image stay as they are.
  UINT stateMask;
  LPSTR pszText;
  // Size of the pszText buffer when text is being read. The caller has to supply both before
  // asking for LVIF_TEXT.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LPLVITEM = LVITEM*;
using LV_ITEM = LVITEM;

struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  // Position from left to right on screen, which is separate from the column's index: dragging a
  // header or setting the order array changes this and leaves the index alone.
  int iOrder;
};
using LPLVCOLUMN = LVCOLUMN*;
using LV_COLUMN = LVCOLUMN;

struct LVHITTESTINFO {
  // Filled in by the caller, in client coordinates, before the hit test; flags, iItem and iSubItem
  // are the answer.
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVFINDINFO {
  // The LVFI_ bits decide what is compared: LVFI_PARAM uses lParam, while LVFI_STRING and
  // LVFI_PARTIAL use psz.
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LPFINDINFO = LVFINDINFO*;

struct NMLISTVIEW {
  // Must stay first: WM_NOTIFY delivers an NMHDR pointer, and handlers cast it to this structure
  // once they have looked at the code.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // To see what a state change did, compare this with uOldState. Going from 0x0001 to 0x0003
  // differs only in 0x0002, so the item has just become selected and already had the focus.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// NM_CLICK, NM_DBLCLK, NM_RCLICK and LVN_ITEMACTIVATE of a list view.
struct NMITEMACTIVATE {
  // The fields from here to lParam repeat NMLISTVIEW in type and order, so a handler that views
  // the notification as an NMLISTVIEW still reads the right values. Only uKeyFlags, which carries
  // the LVKF_ bits, is extra, and new fields belong after it.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVDISPINFO {
  NMHDR hdr;
  // Works in both directions: LVN_GETDISPINFO asks the parent to fill in the fields named by its
  // mask, while LVN_ENDLABELEDIT brings the edited text, with pszText null when the edit was
  // cancelled.
  LVITEM item;
};
using LV_DISPINFO = NMLVDISPINFO;

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
using LV_KEYDOWN = NMLVKEYDOWN;

struct NMLVCUSTOMDRAW {
  // Must stay first, since it begins with the NMHDR through which the notification arrives. The
  // colours after it are for the handler to change during the item and sub-item draw stages.
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

// Sorting: the items' data values (LVM_SORTITEMS) or indexes (LVM_SORTITEMSEX) and the caller's value.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CImageList;
class CEdit;

// Holds no list data of its own: the inline methods pack their arguments into an LVM_ message,
// send it to m_hWnd and convert the result, so rows, states and columns live in the control. The
// window must therefore exist before these methods are of use, and two wrappers on the same handle
// would see the same list.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  CListCtrl() = default;
  using CWnd::Create;
  // The using-declaration above keeps CWnd's own Create overloads visible; declaring this one
  // alone would hide them.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Attributes
  COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF color) { return Bool(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF color) { return Bool(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color)); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF color) { return Bool(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(color)); }
  CImageList* GetImageList(int which) const;
  CImageList* SetImageList(CImageList* list, int which);
  int GetItemCount() const { return Int(LVM_GETITEMCOUNT); }
  // Set mask, iItem and iSubItem first, and for text also pszText and cchTextMax. The method is
  // const for the wrapper, but it writes into the caller's structure.
  BOOL GetItem(LVITEM* item) const { return Bool(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)); }
  BOOL SetItem(const LVITEM* item) { return Bool(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)); }
  BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param);
  BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param,
               int indent);
  UINT GetCallbackMask() const { return static_cast<UINT>(Send(LVM_GETCALLBACKMASK)); }
  BOOL SetCallbackMask(UINT mask) { return Bool(LVM_SETCALLBACKMASK, mask); }
  // The search begins after index, so -1 starts at the top. To walk the selection, call with -1
  // and LVNI_SELECTED, then pass in each result until -1 comes back. The flags travel in a 16-bit
  // word, which holds the highest one, 0x0800.
  int GetNextItem(int index, int flags) const { return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(index), MAKELPARAM(flags, 0)); }
  POSITION GetFirstSelectedItemPosition() const;
  // Returns the item at pos and moves pos on to the next selected one, so the loop condition is
  // pos being non-null, tested before each call.
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const;
  int GetStringWidth(LPCSTR text) const { return Int(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text)); }
  CEdit* GetEditControl() const;
  BOOL GetColumn(int column, LVCOLUMN* info) const { return Bool(LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)); }
  BOOL SetColumn(int column, const LVCOLUMN* info) { return Bool(LVM_SETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)); }
  int GetColumnWidth(int column) const { return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)); }
  // Only the low 16 bits of cx are sent, so real widths have to stay within 32767; the LVSCW_
  // values survive as 0xFFFF and 0xFFFE.
  BOOL SetColumnWidth(int column, int cx) { return Bool(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(cx, 0)); }
  BOOL GetViewRect(LPRECT rect) const { return Bool(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  int GetTopIndex() const { return Int(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return Int(LVM_GETCOUNTPERPAGE); }
  BOOL GetOrigin(LPPOINT pt) const { return Bool(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(pt)); }
  BOOL SetItemState(int index, LVITEM* item) { return Bool(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  BOOL SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const { return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask)); }
  // The state image index is the check state: 1 is unchecked and 2 is checked. A state of 0x2000
  // shifted right by 12 gives 2 and reads as checked; 0x1000 gives 1, and an item with no state
  // image gives 0, and both read as unchecked.
  BOOL GetCheck(int index) const { return static_cast<int>(GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2; }
  BOOL SetCheck(int index, BOOL check = TRUE) {
    // The mask confines the change to the state image bits, so selection and focus are kept. Like
    // other state changes this is offered to the parent first, which may refuse it, so GetCheck
    // can still give the old value afterwards.
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  CString GetItemText(int index, int subItem) const;
  int GetItemText(int index, int subItem, LPSTR text, int length) const;
  BOOL SetItemText(int index, int subItem, LPCSTR text);
  void SetItemCount(int count) { Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
  // Only LVIF_PARAM is in the mask, so the null text and the zero image and state are ignored and
  // do not clear the item.
  BOOL SetItemData(int index, DWORD_PTR data) { return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data)); }
  DWORD_PTR GetItemData(int index) const;
  UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return Int(LVM_GETSELECTIONMARK); }
  // The index goes in lParam, unlike most of the index-taking calls here, which use wParam.
  int SetSelectionMark(int index) { return Int(LVM_SETSELECTIONMARK, 0, index); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // No mask is sent with the style (wParam is 0), and by the Win32 convention that replaces the
  // whole set. To add one style, pass GetExtendedStyle() combined with it, or the others are
  // switched off.
  DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }
  int SubItemHitTest(LVHITTESTINFO* info) { return Int(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)); }
  // The caller's array needs room for one int per column.
  BOOL GetColumnOrderArray(int* order, int count = -1) const;
  BOOL SetColumnOrderArray(int count, int* order) {
    return Bool(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order));
  }
  CHeaderCtrl* GetHeaderCtrl() const;
  int GetHotItem() const { return Int(LVM_GETHOTITEM); }
  int SetHotItem(int index) { return Int(LVM_SETHOTITEM, static_cast<WPARAM>(index)); }

  // Operations
  int InsertItem(const LVITEM* item) { return Int(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)); }
  // The image argument of 0 has no effect because LVIF_IMAGE is not in the mask. Use the returned
  // index for later calls on the item: in a sorted list it may differ from the one asked for, and
  // it is -1 on failure.
  int InsertItem(int index, LPCSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
  int InsertItem(int index, LPCSTR text, int image) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0); }
  int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param);
  BOOL DeleteItem(int index) { return Bool(LVM_DELETEITEM, static_cast<WPARAM>(index)); }
  BOOL DeleteAllItems() { return Bool(LVM_DELETEALLITEMS); }
  // The search starts after the given item, so the default of -1 includes item 0. To find the next
  // match, pass the last result as start.
  int FindItem(LVFINDINFO* info, int start = -1) const { return Int(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)); }
  // Sorting renumbers the rows, so indexes saved earlier may name other items afterwards, while
  // the item data stays with its item. The comparison sees only that data, which must be set
  // beforehand for the order to mean anything.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return Bool(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare));
  }
  BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data) {
    return Bool(LVM_SORTITEMSEX, data, reinterpret_cast<LPARAM>(compare));
  }
  int HitTest(LVHITTESTINFO* info) const { return Int(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)); }
  int HitTest(CPoint pt, UINT* flags = nullptr) const;
  BOOL EnsureVisible(int index, BOOL partialOK) { return Bool(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), MAKELPARAM(partialOK, 0)); }
  // Negative distances are allowed: the horizontal one wraps to a huge WPARAM and becomes negative
  // again when converted back to int.
  BOOL Scroll(CSize size) { return Bool(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy); }
  BOOL RedrawItems(int first, int last) { return Bool(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last); }
  BOOL Update(int index) { return Bool(LVM_UPDATE, static_cast<WPARAM>(index)); }
  BOOL Arrange(UINT code) { return Bool(LVM_ARRANGE, code); }
  CEdit* EditLabel(int index);
  int InsertColumn(int column, const LVCOLUMN* info) {
    return Int(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info));
  }
  // As in MFC, -1 for width or subItem means not given, so that field is left out of the column's
  // mask rather than stored as -1.
  int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column) { return Bool(LVM_DELETECOLUMN, static_cast<WPARAM>(column)); }
  CImageList* CreateDragImage(int index, LPPOINT upperLeft);

  // Owner-drawn rows (LVS_OWNERDRAWFIXED): the parent's WM_MEASUREITEM and WM_DRAWITEM about this
  // list come here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  // The empty body leaves the structure as it arrived. A derived class overrides this to set the
  // row height and DrawItem to paint the row.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis) {}
  // Entry point for messages that the parent hands back to the child. A TRUE result marks the
  // message as handled, with the answer placed in result.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // SendMessage returns only after the control has handled the message, which is why callers can
  // pass pointers to local structures. It is const because the handle does not change, even when
  // the message changes the list.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  // Cuts the result to 32 bits, which keeps -1 intact. Do not use it for handles, pointers or item
  // data, which would lose their upper half on a 64-bit build.
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
  // Converts without normalising to 0 or 1, so test the result for non-zero rather than comparing
  // it with TRUE.
  BOOL Bool(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<BOOL>(Send(message, wParam, lParam));
  }
};
