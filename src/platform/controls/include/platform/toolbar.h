// The tool bar ("ToolbarWindow32"): a row of buttons with images from image lists (normal, hot,
// disabled), texts below or beside them, check and check-group buttons, drop-down buttons,
// separators (which also make room for a control placed on the bar) and tooltips. A click sends
// WM_COMMAND with the button's command id to the parent; the TBN_* notifications tell of presses
// and drop-downs. It places itself along the top of its parent unless CCS_NOPARENTALIGN.
// Bitmaps added with TB_ADDBITMAP show magenta, RGB(255,0,255), as transparent.
// CToolBarCtrl wraps the window; CToolBar is the frame's tool bar.
#pragma once

#include <vector>

#include "platform/controlbar.h"
#include "platform/tooltip.h"

#define TOOLBARCLASSNAME "ToolbarWindow32"

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20
#define TBSTATE_ELLIPSES 0x40
#define TBSTATE_MARKED 0x80

#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_AUTOSIZE 0x0010
#define TBSTYLE_NOPREFIX 0x0020
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_ALTDRAG 0x0400
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_CUSTOMERASE 0x2000
#define TBSTYLE_REGISTERDROP 0x4000
#define TBSTYLE_TRANSPARENT 0x8000
#define BTNS_BUTTON TBSTYLE_BUTTON
#define BTNS_SEP TBSTYLE_SEP
#define BTNS_CHECK TBSTYLE_CHECK
#define BTNS_GROUP TBSTYLE_GROUP
#define BTNS_CHECKGROUP TBSTYLE_CHECKGROUP
#define BTNS_DROPDOWN TBSTYLE_DROPDOWN
#define BTNS_AUTOSIZE TBSTYLE_AUTOSIZE
#define BTNS_NOPREFIX TBSTYLE_NOPREFIX
#define BTNS_SHOWTEXT 0x0040
#define BTNS_WHOLEDROPDOWN 0x0080
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001
#define TBSTYLE_EX_MIXEDBUTTONS 0x00000008
#define TBSTYLE_EX_HIDECLIPPEDBUTTONS 0x00000010

#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_INDETERMINATE (WM_USER + 5)
#define TB_MARKBUTTON (WM_USER + 6)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_ISBUTTONINDETERMINATE (WM_USER + 13)
#define TB_ISBUTTONHIGHLIGHTED (WM_USER + 14)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_ADDBUTTONS (WM_USER + 20)
#define TB_INSERTBUTTON (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_ADDSTRING (WM_USER + 28)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_GETTOOLTIPS (WM_USER + 35)
#define TB_SETTOOLTIPS (WM_USER + 36)
#define TB_SETPARENT (WM_USER + 37)
#define TB_SETROWS (WM_USER + 39)
#define TB_GETROWS (WM_USER + 40)
#define TB_SETCMDID (WM_USER + 42)
#define TB_CHANGEBITMAP (WM_USER + 43)
#define TB_GETBITMAP (WM_USER + 44)
#define TB_GETBUTTONTEXT (WM_USER + 45)
#define TB_SETINDENT (WM_USER + 47)
#define TB_SETIMAGELIST (WM_USER + 48)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_GETRECT (WM_USER + 51)
#define TB_SETHOTIMAGELIST (WM_USER + 52)
#define TB_GETHOTIMAGELIST (WM_USER + 53)
#define TB_SETDISABLEDIMAGELIST (WM_USER + 54)
#define TB_GETDISABLEDIMAGELIST (WM_USER + 55)
#define TB_SETSTYLE (WM_USER + 56)
#define TB_GETSTYLE (WM_USER + 57)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_SETMAXTEXTROWS (WM_USER + 60)
#define TB_GETTEXTROWS (WM_USER + 61)
#define TB_GETBUTTONINFO (WM_USER + 65)
#define TB_SETBUTTONINFO (WM_USER + 66)
#define TB_HITTEST (WM_USER + 69)
#define TB_GETHOTITEM (WM_USER + 71)
#define TB_SETHOTITEM (WM_USER + 72)
#define TB_GETMAXSIZE (WM_USER + 83)
#define TB_SETEXTENDEDSTYLE (WM_USER + 84)
#define TB_GETEXTENDEDSTYLE (WM_USER + 85)

#define TBN_FIRST (0U - 700U)
#define TBN_BEGINDRAG (TBN_FIRST - 1)
#define TBN_ENDDRAG (TBN_FIRST - 2)
#define TBN_DROPDOWN (TBN_FIRST - 10)
#define TBN_HOTITEMCHANGE (TBN_FIRST - 13)
#define TBN_DELETINGBUTTON (TBN_FIRST - 15)
#define TBDDRET_DEFAULT 0
#define TBDDRET_NODEFAULT 1
#define TBDDRET_TREATPRESSED 2

#define TBIF_IMAGE 0x00000001
#define TBIF_TEXT 0x00000002
#define TBIF_STATE 0x00000004
#define TBIF_STYLE 0x00000008
#define TBIF_LPARAM 0x00000010
#define TBIF_COMMAND 0x00000020
#define TBIF_SIZE 0x00000040
#define TBIF_BYINDEX 0x80000000

#define HICF_OTHER 0x00000000
#define HICF_MOUSE 0x00000001
#define HICF_LEAVING 0x00000020

struct TBBUTTON {
  int iBitmap;  // image index; a separator's width
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;  // index of a string added with TB_ADDSTRING, a text pointer, or -1
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

// hInst NULL: nID is the HBITMAP of a strip of images.
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;
};
using LPTBADDBITMAP = TBADDBITMAP*;

struct TBBUTTONINFO {
  UINT cbSize;
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  WORD cx;
  DWORD_PTR lParam;
  LPSTR pszText;
  int cchText;
};
using LPTBBUTTONINFO = TBBUTTONINFO*;

struct NMTOOLBAR {
  NMHDR hdr;
  int iItem;  // command id
  TBBUTTON tbButton;
  int cchText;
  LPSTR pszText;
  RECT rcButton;
};
using LPNMTOOLBAR = NMTOOLBAR*;

struct NMTBHOTITEM {
  NMHDR hdr;
  int idOld;
  int idNew;
  DWORD dwFlags;
};
using LPNMTBHOTITEM = NMTBHOTITEM*;

class CImageList;
class CToolTipCtrl;

class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)

 public:
  CToolBarCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL EnableButton(int id, BOOL enable = TRUE) { return Bool(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0)); }
  BOOL CheckButton(int id, BOOL check = TRUE) { return Bool(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check, 0)); }
  BOOL PressButton(int id, BOOL press = TRUE) { return Bool(TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELPARAM(press, 0)); }
  BOOL HideButton(int id, BOOL hide = TRUE) { return Bool(TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(hide, 0)); }
  BOOL Indeterminate(int id, BOOL on = TRUE) { return Bool(TB_INDETERMINATE, static_cast<WPARAM>(id), MAKELPARAM(on, 0)); }
  BOOL IsButtonEnabled(int id) const { return Bool(TB_ISBUTTONENABLED, static_cast<WPARAM>(id)); }
  BOOL IsButtonChecked(int id) const { return Bool(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id)); }
  BOOL IsButtonPressed(int id) const { return Bool(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id)); }
  BOOL IsButtonHidden(int id) const { return Bool(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id)); }
  BOOL IsButtonIndeterminate(int id) const { return Bool(TB_ISBUTTONINDETERMINATE, static_cast<WPARAM>(id)); }
  BOOL SetState(int id, UINT state) { return Bool(TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(state, 0)); }
  int GetState(int id) const { return Int(TB_GETSTATE, static_cast<WPARAM>(id)); }
  int AddBitmap(int count, CBitmap* bitmap);
  BOOL AddButtons(int count, LPTBBUTTON buttons) { return Bool(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)); }
  BOOL InsertButton(int index, LPTBBUTTON button) { return Bool(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)); }
  BOOL DeleteButton(int index) { return Bool(TB_DELETEBUTTON, static_cast<WPARAM>(index)); }
  BOOL GetButton(int index, LPTBBUTTON button) const { return Bool(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)); }
  int GetButtonCount() const { return Int(TB_BUTTONCOUNT); }
  UINT CommandToIndex(UINT id) const { return static_cast<UINT>(Send(TB_COMMANDTOINDEX, id)); }
  // Strings added one at a time or as "a\0b\0\0"; the index of the first.
  int AddString(LPCSTR text);
  int AddStrings(LPCSTR texts) { return Int(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts)); }
  BOOL GetItemRect(int index, LPRECT rect) const { return Bool(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
  BOOL GetRect(int id, LPRECT rect) const { return Bool(TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(rect)); }
  void SetButtonStructSize(int size) { Send(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(size)); }
  BOOL SetButtonSize(CSize size) { return Bool(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  CSize GetButtonSize() const {
    DWORD s = static_cast<DWORD>(Send(TB_GETBUTTONSIZE));
    return CSize(LOWORD(s), HIWORD(s));
  }
  BOOL SetBitmapSize(CSize size) { return Bool(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  void AutoSize() { Send(TB_AUTOSIZE); }
  CToolTipCtrl* GetToolTips() const;
  void SetToolTips(CToolTipCtrl* tips);
  void SetOwner(CWnd* owner) { Send(TB_SETPARENT, reinterpret_cast<WPARAM>(owner ? owner->m_hWnd : nullptr)); }
  int GetRows() const { return Int(TB_GETROWS); }
  BOOL SetCmdID(int index, UINT id) { return Bool(TB_SETCMDID, static_cast<WPARAM>(index), id); }
  BOOL ChangeBitmap(int id, int image) { return Bool(TB_CHANGEBITMAP, static_cast<WPARAM>(id), MAKELPARAM(image, 0)); }
  int GetBitmap(int id) const { return Int(TB_GETBITMAP, static_cast<WPARAM>(id)); }
  int GetButtonText(int id, LPSTR text) const { return Int(TB_GETBUTTONTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text)); }
  CString GetButtonText(int id) const;
  BOOL SetIndent(int indent) { return Bool(TB_SETINDENT, static_cast<WPARAM>(indent)); }
  CImageList* SetImageList(CImageList* list);
  CImageList* GetImageList() const;
  CImageList* SetHotImageList(CImageList* list);
  CImageList* GetHotImageList() const;
  CImageList* SetDisabledImageList(CImageList* list);
  CImageList* GetDisabledImageList() const;
  void SetStyle(DWORD style) { Send(TB_SETSTYLE, 0, static_cast<LPARAM>(style)); }
  DWORD GetStyle() const { return static_cast<DWORD>(Send(TB_GETSTYLE)); }
  DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(Send(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style))); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(TB_GETEXTENDEDSTYLE)); }
  BOOL SetMaxTextRows(int rows) { return Bool(TB_SETMAXTEXTROWS, static_cast<WPARAM>(rows)); }
  int GetButtonInfo(int id, TBBUTTONINFO* info) const { return Int(TB_GETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)); }
  BOOL SetButtonInfo(int id, TBBUTTONINFO* info) { return Bool(TB_SETBUTTONINFO, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)); }
  int HitTest(LPPOINT pt) const { return Int(TB_HITTEST, 0, reinterpret_cast<LPARAM>(pt)); }
  int GetHotItem() const { return Int(TB_GETHOTITEM); }
  int SetHotItem(int index) { return Int(TB_SETHOTITEM, static_cast<WPARAM>(index)); }
  void GetMaxSize(LPSIZE size) const { Send(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(size)); }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(Send(message, wParam, lParam));
  }
  BOOL Bool(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<BOOL>(Send(message, wParam, lParam));
  }
};

// Button styles of CToolBar: the TBSTYLE_ bits in the low word, the TBSTATE_ bits in the high
// word (with TBBS_DISABLED standing for "not enabled").
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_NOPREFIX MAKELONG(TBSTYLE_NOPREFIX, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)

// The frame's tool bar: buttons by command id with images from one bitmap strip (magenta
// transparent) in order, separators for ID_SEPARATOR; a separator can be widened to hold a
// control created over its rectangle (SetButtonInfo with TBBS_SEPARATOR and a width).
class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar() = default;
  ~CToolBar() override;

  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  virtual BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                        UINT id = AFX_IDW_TOOLBAR);
  void SetSizes(SIZE button, SIZE image);
  void SetHeight(int height);
  // A strip from the resource bitmap "<id>.bmp" or "<name>.bmp" (or a file path).
  BOOL LoadBitmap(LPCSTR name);
  BOOL LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }
  BOOL SetBitmap(HBITMAP bitmap);
  BOOL SetButtons(const UINT* ids, int count);

  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  virtual void GetItemRect(int index, LPRECT rect) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  BOOL SetButtonText(int index, LPCSTR text);
  CString GetButtonText(int index) const;
  void GetButtonText(int index, CString& text) const { text = GetButtonText(index); }
  CToolBarCtrl& GetToolBarCtrl() const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

 private:
  mutable CToolBarCtrl m_ctrl;  // a view of this bar's window, never attached
  HIMAGELIST m_images = nullptr;  // made from the bar's bitmap, owned
  SIZE m_imageSize{16, 15};
};
