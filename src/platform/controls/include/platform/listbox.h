// The "ListBox" window class: a scrolling list of items (strings and/or item data), with single,
// multiple or extended selection, sorting, type-ahead, and owner drawing of fixed or variable
// height (WM_MEASUREITEM, WM_DRAWITEM, WM_COMPAREITEM, WM_DELETEITEM to the parent), driven by
// LB_* messages and reporting LBN_* notifications. CListBox is the MFC-shaped wrapper.
#pragma once

#include "platform/wnd.h"

#define WC_LISTBOX "ListBox"

// Styles
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L
#define LBS_COMBOBOX 0x8000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// Messages
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETLOCALE 0x01A5
#define LB_GETLOCALE 0x01A6
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
#define LB_ITEMFROMPOINT 0x01A9

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Notifications (WM_COMMAND, HIWORD(wParam)); SELCHANGE, DBLCLK and SELCANCEL need LBS_NOTIFY.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCount() const { return Int(LB_GETCOUNT); }
  int GetHorizontalExtent() const { return Int(LB_GETHORIZONTALEXTENT); }
  void SetHorizontalExtent(int extent) { Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
  int GetTopIndex() const { return Int(LB_GETTOPINDEX); }
  int SetTopIndex(int index) { return Int(LB_SETTOPINDEX, static_cast<WPARAM>(index)); }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(Send(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) { return Int(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  int GetItemRect(int index, RECT* rect) const { return Int(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
  UINT ItemFromPoint(CPoint pt, BOOL& outside) const;
  int SetItemHeight(int index, UINT height) { return Int(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)); }
  int GetItemHeight(int index) const { return Int(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)); }
  int GetSel(int index) const { return Int(LB_GETSEL, static_cast<WPARAM>(index)); }
  int GetText(int index, LPSTR buffer) const { return Int(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)); }
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const { return Int(LB_GETTEXTLEN, static_cast<WPARAM>(index)); }

  // Single selection
  int GetCurSel() const { return Int(LB_GETCURSEL); }
  int SetCurSel(int select) { return Int(LB_SETCURSEL, static_cast<WPARAM>(select)); }
  // Multiple selection
  int SetSel(int index, BOOL select = TRUE) { return Int(LB_SETSEL, select, index); }
  int GetCaretIndex() const { return Int(LB_GETCARETINDEX); }
  int SetCaretIndex(int index, BOOL scroll = TRUE) { return Int(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll); }
  int GetSelCount() const { return Int(LB_GETSELCOUNT); }
  int GetSelItems(int maxItems, int* indexes) const { return Int(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(indexes)); }
  void SetAnchorIndex(int index) { Send(LB_SETANCHORINDEX, static_cast<WPARAM>(index)); }
  int GetAnchorIndex() const { return Int(LB_GETANCHORINDEX); }
  int SelItemRange(BOOL select, int first, int last) { return Int(LB_SELITEMRANGE, select, MAKELPARAM(first, last)); }

  // Strings
  int AddString(LPCSTR item) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)); }
  int DeleteString(UINT index) { return Int(LB_DELETESTRING, index); }
  int InsertString(int index, LPCSTR item) { return Int(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)); }
  void ResetContent() { Send(LB_RESETCONTENT); }
  int FindString(int startAfter, LPCSTR item) const { return Int(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(item)); }
  int FindStringExact(int startAfter, LPCSTR item) const {
    return Int(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(item));
  }
  int SelectString(int startAfter, LPCSTR item) { return Int(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(item)); }
  BOOL SetTabStops(int count, int* tabStops) { return static_cast<BOOL>(Send(LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(tabStops))); }

  // Owner drawing: the parent's WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM
  // about this list are reflected to these.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT cis) { return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT dis) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(Send(message, wParam, lParam)); }
};
