// The status bar ("msctls_statusbar32"): a strip along the bottom of its parent, split into
// parts with texts (a tab centres what follows it, a second tab right-aligns), sunken, flat or
// raised borders, owner-drawn parts, a simple mode with one text over the whole bar, and a size
// grip. It places itself at the bottom of its parent on WM_SIZE unless CCS_NOPARENTALIGN.
// CStatusBarCtrl wraps the window; CStatusBar is the frame's status bar with indicator panes.
#pragma once

#include <vector>

#include "platform/controlbar.h"

#define STATUSCLASSNAME "msctls_statusbar32"

#define SBARS_SIZEGRIP 0x0100
#define SBARS_TOOLTIPS 0x0800
#define SBT_TOOLTIPS 0x0800

#define SB_SETTEXT (WM_USER + 1)
#define SB_GETTEXT (WM_USER + 2)
#define SB_GETTEXTLENGTH (WM_USER + 3)
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETBKCOLOR CCM_SETBKCOLOR

// Text types, or-ed into the part number of SB_SETTEXT.
#define SBT_OWNERDRAW 0x1000
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_NOTABPARSING 0x0800
#define SB_SIMPLEID 0x00ff

#define SBN_FIRST (0U - 880U)
#define SBN_SIMPLEMODECHANGE (SBN_FIRST - 0)

class CStatusBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CStatusBarCtrl)

 public:
  CStatusBarCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL SetText(LPCSTR text, int pane, int type) {
    return static_cast<BOOL>(Send(SB_SETTEXT, static_cast<WPARAM>(pane | type), reinterpret_cast<LPARAM>(text)));
  }
  CString GetText(int pane, int* type = nullptr) const;
  int GetTextLength(int pane, int* type = nullptr) const;
  BOOL SetParts(int count, int* rights) {
    return static_cast<BOOL>(Send(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
  }
  int GetParts(int count, int* rights) const {
    return static_cast<int>(Send(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
  }
  BOOL GetBorders(int* borders) const { return static_cast<BOOL>(Send(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders))); }
  void SetMinHeight(int height) { Send(SB_SETMINHEIGHT, static_cast<WPARAM>(height)); }
  BOOL SetSimple(BOOL simple = TRUE) { return static_cast<BOOL>(Send(SB_SIMPLE, simple)); }
  BOOL IsSimple() const { return static_cast<BOOL>(Send(SB_ISSIMPLE)); }
  BOOL GetRect(int pane, LPRECT rect) const {
    return static_cast<BOOL>(Send(SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(rect)));
  }
  COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(SB_SETBKCOLOR, 0, color)); }

  // Owner-drawn parts: the parent's WM_DRAWITEM about this bar comes here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
};

// Pane styles of CStatusBar
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// The frame's status bar: one pane per indicator id (ID_SEPARATOR for a free pane), each with a
// style and a text width; a stretching pane takes what the others leave. The key indicators
// (ID_INDICATOR_CAPS, NUM, SCRL) show their text while their lock is on, updated when the frame
// sends WM_IDLEUPDATECMDUI.
class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar() = default;
  ~CStatusBar() override;

  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  virtual BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);

  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  void GetPaneText(int index, CString& text) const;
  CString GetPaneText(int index) const;
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  CStatusBarCtrl& GetStatusBarCtrl() const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  // Owner-drawn panes (SBPS_OWNERDRAW) are drawn here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;  // of the text, in pixels
    CString text;
  };
  void UpdateAllPanes(bool layout, bool texts);
  void UpdateKeyIndicators();
  bool Valid(int index) const { return index >= 0 && index < GetCount(); }

  std::vector<Pane> m_panes;
  mutable CStatusBarCtrl m_ctrl;  // a view of this bar's window, never attached
};
