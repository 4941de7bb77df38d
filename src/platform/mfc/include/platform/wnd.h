// CWnd: the object side of a window. m_hWnd is the handle; messages reach the object through
// WindowProc, which dispatches them from a table to the virtual OnXxx handlers below (override
// the ones you handle; the base versions do what DefWindowProc does). Every other method is a
// thin call into the window layer.
//
// Reflected notifications: a parent CWnd first offers WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*,
// WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM and WM_HSCROLL/WM_VSCROLL coming from
// a control to the control's own CWnd, as OnChildNotify(message, wParam, lParam, pResult). A
// control class handles its own notification there and returns TRUE; the parent's handler then
// does not run.
#pragma once

#include <functional>

#include "platform/cmdtarget.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/win.h"

class CDC;
class CScrollBar;
class CFont;
class CRgn;
class CMenu;
class CFrameWnd;

// Flags of RunModalLoop
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// CWnd::m_nFlags
#define WF_TOOLTIPS 0x0001
#define WF_CONTINUEMODAL 0x0004
#define WF_MODALLOOP 0x0008
#define WF_MODALDISABLE 0x0200

using LPSTYLESTRUCT = STYLESTRUCT*;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  explicit CWnd(HWND hwnd) { Attach(hwnd); }
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  UINT m_nFlags = 0;

  // Handle map
  static CWnd* FromHandle(HWND hwnd);           // a temporary object when none is attached
  static CWnd* FromHandlePermanent(HWND hwnd);  // only attached objects
  static void DeleteTempMap();
  BOOL Attach(HWND hwnd);
  HWND Detach();
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // Creation
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow() {}
  virtual void PostNcDestroy() {}
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Messages
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default();  // the current message to DefWindowProc
  virtual BOOL PreTranslateMessage(MSG* msg);
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
  }
  // The message being handled on this thread.
  static const MSG* GetCurrentMessage();

  // Modal loops
  int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }
  virtual void EndModalLoop(int result);

  // Tree
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
  CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
  BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
  CWnd* ChildWindowFromPoint(POINT pt) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, pt)); }
  CWnd* ChildWindowFromPoint(POINT pt, UINT flags) const { return FromHandle(::ChildWindowFromPointEx(m_hWnd, pt, flags)); }
  static CWnd* WindowFromPoint(POINT pt) { return FromHandle(::WindowFromPoint(pt)); }
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  static CWnd* FindWindow(LPCSTR className, LPCSTR windowName) { return FromHandle(::FindWindow(className, windowName)); }
  // The nearest frame window around this one, and the outermost (this one when it is a frame);
  // NULL when there is none, or when the program has no frame classes.
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;

  // State
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0) { return ModifyStyle(m_hWnd, remove, add, swpFlags); }
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0) { return ModifyStyleEx(m_hWnd, remove, add, swpFlags); }
  static BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT swpFlags);
  static BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT swpFlags);
  void SetRedraw(BOOL redraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0); }
  BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }

  // Position
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, InsertAfterHandle(insertAfter), x, y, cx, cy, flags);
  }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ClientToScreen(POINT* pt) const { ::ClientToScreen(m_hWnd, pt); }
  void ClientToScreen(RECT* rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
  void ScreenToClient(POINT* pt) const { ::ScreenToClient(m_hWnd, pt); }
  void ScreenToClient(RECT* rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
  void MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
  }
  void MapWindowPoints(CWnd* to, RECT* rect) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(rect), 2);
  }
  virtual void CalcWindowRect(RECT* clientRect, UINT adjustType = 0);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  int SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }

  // Text and font
  void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
  int GetWindowText(LPSTR buffer, int maxCount) const { return ::GetWindowText(m_hWnd, buffer, maxCount); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  // The window keeps the icon; its owner still destroys it. Returns the icon it had before.
  HICON SetIcon(HICON icon, BOOL bigIcon) {
    const WPARAM which = bigIcon ? ICON_BIG : ICON_SMALL;
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON, which, reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
  }
  void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
  UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, ok, isSigned);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }
  int GetCheckedRadioButton(int firstId, int lastId) const { return ::GetCheckedRadioButton(m_hWnd, firstId, lastId); }
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

  // Painting
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void InvalidateRgn(CRgn* rgn, BOOL erase = TRUE);
  void ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(const RECT* rect = nullptr, CRgn* rgn = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  CDC* GetDCEx(CRgn* clip, DWORD flags);
  int ReleaseDC(CDC* dc);
  CDC* BeginPaint(PAINTSTRUCT* ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
  void EndPaint(const PAINTSTRUCT* ps) { ::EndPaint(m_hWnd, ps); }
  void ScrollWindow(int dx, int dy, const RECT* scrollRect = nullptr, const RECT* clipRect = nullptr) {
    ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
  }

  // Scroll bars
  // Non-zero when the bar took the values (the window call answers the position instead).
  BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE) {
    if (!info || !::IsWindow(m_hWnd)) return FALSE;
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
  }
  BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
  }
  void GetScrollRange(int bar, int* minPos, int* maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
  int GetScrollLimit(int bar);
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
  BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, bar, arrows); }
  virtual CScrollBar* GetScrollBarCtrl(int bar) const { return nullptr; }

  // Timers, carets, boxes
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  void CreateSolidCaret(int width, int height) { ::CreateCaret(m_hWnd, nullptr, width, height); }
  void ShowCaret() { ::ShowCaret(m_hWnd); }
  void HideCaret() { ::HideCaret(m_hWnd); }
  static void SetCaretPos(POINT pt) { ::SetCaretPos(pt.x, pt.y); }
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  // Menus. Defined with the menus in the controls layer, so only programs that link it call them.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar();
  CMenu* GetSystemMenu(BOOL revert) const;

  // Data exchange, filled in by the dialog layer.
  virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Handlers. Each base version hands the message to DefWindowProc.
 protected:
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual BOOL OnNcCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnNcPaint();
  virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  virtual LRESULT OnNcHitTest(CPoint pt);
  virtual BOOL OnNcActivate(BOOL active);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnClose();
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnMouseMove(UINT flags, CPoint pt);
  virtual void OnLButtonDown(UINT flags, CPoint pt);
  virtual void OnLButtonUp(UINT flags, CPoint pt);
  virtual void OnLButtonDblClk(UINT flags, CPoint pt);
  virtual void OnRButtonDown(UINT flags, CPoint pt);
  virtual void OnRButtonUp(UINT flags, CPoint pt);
  virtual void OnRButtonDblClk(UINT flags, CPoint pt);
  virtual void OnMButtonDown(UINT flags, CPoint pt);
  virtual void OnMButtonUp(UINT flags, CPoint pt);
  virtual void OnMButtonDblClk(UINT flags, CPoint pt);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  virtual void OnMouseLeave();
  virtual void OnMouseHover(UINT flags, CPoint pt);
  virtual void OnNcMouseMove(UINT hitTest, CPoint pt);
  virtual void OnNcLButtonDown(UINT hitTest, CPoint pt);
  virtual void OnNcLButtonUp(UINT hitTest, CPoint pt);
  virtual void OnNcLButtonDblClk(UINT hitTest, CPoint pt);
  virtual void OnNcRButtonDown(UINT hitTest, CPoint pt);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual UINT OnGetDlgCode();
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  virtual int OnCompareItem(int id, LPCOMPAREITEMSTRUCT cis);
  virtual void OnDeleteItem(int id, LPDELETEITEMSTRUCT dis);
  virtual void OnWindowPosChanging(WINDOWPOS* pos);
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnContextMenu(CWnd* wnd, CPoint pt);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnSettingChange(UINT flags, LPCSTR section);
  virtual void OnSysColorChange();
  virtual BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
  virtual void OnParentNotify(UINT message, LPARAM lParam);
  virtual void OnStyleChanged(int styleType, LPSTYLESTRUCT styles);
  virtual void OnCancelMode();
  virtual void OnCut();
  virtual void OnCopy();
  virtual void OnPaste();
  virtual void OnClear();

  static HWND InsertAfterHandle(const CWnd* wnd);
  // Binds the object to a window being created, before its first message.
  static void OnCreateHook(HWND hwnd, void* self);
  int m_nModalResult = 0;

 private:
  friend struct CWndDispatch;
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  WNDPROC m_pfnSuper = nullptr;
  bool m_bTemporary = false;
};


// The window procedure of every window a CWnd is attached to by Create or SubclassWindow.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace orvex::test {
// Called with the modal window each time a modal loop starts (after its window shows), so a
// test can answer it: post input, call EndDialog, ... Pass an empty function to remove it.
void SetModalLoopHook(std::function<void(CWnd*)> hook);
}  // namespace orvex::test
