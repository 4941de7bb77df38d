// Message dispatch of CWnd: one table from message number to the virtual handler, and the base
// handlers, which give the message to DefWindowProc.
#include <unordered_map>

#include "platform/wnd.h"

namespace {
CPoint PointOf(LPARAM lp) { return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
CWnd* WndOf(WPARAM wp) { return CWnd::FromHandle(reinterpret_cast<HWND>(wp)); }
CWnd* WndOfL(LPARAM lp) { return CWnd::FromHandle(reinterpret_cast<HWND>(lp)); }
CDC* DcOf(WPARAM wp) { return CDC::FromHandle(reinterpret_cast<HDC>(wp)); }
UINT Repeat(LPARAM lp) { return LOWORD(lp); }
UINT KeyFlags(LPARAM lp) { return HIWORD(lp); }

// The control a WM_DRAWITEM-family message comes from, for reflection.
HWND ItemControl(HWND parent, UINT message, LPARAM lp) {
  switch (message) {
    case WM_DRAWITEM: return reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem;
    case WM_COMPAREITEM: return reinterpret_cast<COMPAREITEMSTRUCT*>(lp)->hwndItem;
    case WM_DELETEITEM: return reinterpret_cast<DELETEITEMSTRUCT*>(lp)->hwndItem;
    case WM_MEASUREITEM: return ::GetDlgItem(parent, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlID));
  }
  return nullptr;
}
}  // namespace

// Friend of CWnd: reaches the protected handlers from the table.
struct CWndDispatch {
  using Handler = LRESULT (*)(CWnd*, WPARAM, LPARAM);
  static const std::unordered_map<UINT, Handler>& Table();
};

const std::unordered_map<UINT, CWndDispatch::Handler>& CWndDispatch::Table() {
  static const std::unordered_map<UINT, Handler> table = {
      {WM_CREATE, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { return w->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lp)); }},
      {WM_NCCREATE, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { return w->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lp)); }},
      {WM_DESTROY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnDestroy(); return 0; }},
      {WM_NCDESTROY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnNcDestroy(); return 0; }},
      {WM_SIZE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSize(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)); return 0; }},
      {WM_MOVE, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { w->OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0; }},
      {WM_PAINT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnPaint(); return 0; }},
      {WM_ERASEBKGND, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { return w->OnEraseBkgnd(DcOf(wp)); }},
      {WM_NCPAINT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnNcPaint(); return 0; }},
      {WM_NCCALCSIZE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcCalcSize(static_cast<BOOL>(wp), reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)); return 0; }},
      {WM_NCHITTEST, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { return w->OnNcHitTest(PointOf(lp)); }},
      {WM_NCACTIVATE, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { return w->OnNcActivate(static_cast<BOOL>(wp)); }},
      {WM_TIMER, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { w->OnTimer(wp); return 0; }},
      {WM_CLOSE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnClose(); return 0; }},
      {WM_SHOWWINDOW, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)); return 0; }},
      {WM_ENABLE, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { w->OnEnable(static_cast<BOOL>(wp)); return 0; }},
      {WM_SETFOCUS, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { w->OnSetFocus(WndOf(wp)); return 0; }},
      {WM_KILLFOCUS, [](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { w->OnKillFocus(WndOf(wp)); return 0; }},
      {WM_ACTIVATE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnActivate(LOWORD(wp), WndOfL(lp), HIWORD(wp)); return 0; }},
      {WM_MOUSEACTIVATE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return w->OnMouseActivate(WndOf(wp), LOWORD(lp), HIWORD(lp)); }},
      {WM_SETCURSOR, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return w->OnSetCursor(WndOf(wp), LOWORD(lp), HIWORD(lp)); }},
      {WM_MOUSEMOVE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMouseMove(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_LBUTTONDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnLButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_LBUTTONUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnLButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_LBUTTONDBLCLK, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnLButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_RBUTTONDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnRButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_RBUTTONUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnRButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_RBUTTONDBLCLK, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnRButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_MBUTTONDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_MBUTTONUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_MBUTTONDBLCLK, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_MOUSEWHEEL, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return w->OnMouseWheel(LOWORD(wp), static_cast<short>(HIWORD(wp)), PointOf(lp)); }},
      {WM_MOUSELEAVE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnMouseLeave(); return 0; }},
      {WM_MOUSEHOVER, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMouseHover(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_NCMOUSEMOVE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcMouseMove(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_NCLBUTTONDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcLButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_NCLBUTTONUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcLButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_NCLBUTTONDBLCLK, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcLButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_NCRBUTTONDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnNcRButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0; }},
      {WM_KEYDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnKeyDown(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_KEYUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnKeyUp(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_CHAR, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnChar(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_SYSKEYDOWN, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSysKeyDown(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_SYSKEYUP, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSysKeyUp(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_SYSCHAR, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSysChar(static_cast<UINT>(wp), Repeat(lp), KeyFlags(lp)); return 0; }},
      {WM_CAPTURECHANGED, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { w->OnCaptureChanged(WndOfL(lp)); return 0; }},
      {WM_GETDLGCODE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { return w->OnGetDlgCode(); }},
      {WM_WINDOWPOSCHANGING, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { w->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lp)); return 0; }},
      {WM_WINDOWPOSCHANGED, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { w->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lp)); return 0; }},
      {WM_GETMINMAXINFO, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT { w->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp)); return 0; }},
      {WM_CONTEXTMENU, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnContextMenu(WndOf(wp), PointOf(lp)); return 0; }},
      {WM_SYSCOMMAND, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSysCommand(static_cast<UINT>(wp), lp); return 0; }},
      {WM_SETTINGCHANGE, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnSettingChange(static_cast<UINT>(wp), reinterpret_cast<LPCSTR>(lp)); return 0; }},
      {WM_SYSCOLORCHANGE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnSysColorChange(); return 0; }},
      {WM_COPYDATA, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return w->OnCopyData(WndOf(wp), reinterpret_cast<COPYDATASTRUCT*>(lp)); }},
      {WM_PARENTNOTIFY, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnParentNotify(static_cast<UINT>(wp), lp); return 0; }},
      {WM_STYLECHANGED, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnStyleChanged(static_cast<int>(wp), reinterpret_cast<LPSTYLESTRUCT>(lp)); return 0; }},
      {WM_CANCELMODE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnCancelMode(); return 0; }},
      {WM_CUT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnCut(); return 0; }},
      {WM_COPY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnCopy(); return 0; }},
      {WM_PASTE, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnPaste(); return 0; }},
      {WM_CLEAR, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { w->OnClear(); return 0; }},
      {WM_DRAWITEM, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnDrawItem(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp)); return TRUE; }},
      {WM_MEASUREITEM, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnMeasureItem(static_cast<int>(wp), reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)); return TRUE; }},
      {WM_COMPAREITEM, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { return w->OnCompareItem(static_cast<int>(wp), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lp)); }},
      {WM_DELETEITEM, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnDeleteItem(static_cast<int>(wp), reinterpret_cast<LPDELETEITEMSTRUCT>(lp)); return TRUE; }},
      {WM_HSCROLL, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnHScroll(LOWORD(wp), HIWORD(wp), reinterpret_cast<CScrollBar*>(WndOfL(lp))); return 0; }},
      {WM_VSCROLL, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { w->OnVScroll(LOWORD(wp), HIWORD(wp), reinterpret_cast<CScrollBar*>(WndOfL(lp))); return 0; }},
  };
  return table;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT local = 0;
  if (!result) result = &local;
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      *result = 1;
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(wParam, lParam, result);
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lParam);
      if (control != m_hWnd && ReflectLastMsg(control, result)) return TRUE;
      *result = reinterpret_cast<LRESULT>(OnCtlColor(DcOf(wParam), WndOfL(lParam), message - WM_CTLCOLORMSGBOX));
      return TRUE;
    }
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_COMPAREITEM: case WM_DELETEITEM:
      if (HWND control = ItemControl(m_hWnd, message, lParam); control && ReflectLastMsg(control, result)) return TRUE;
      break;
    case WM_HSCROLL: case WM_VSCROLL:
      if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam), result)) return TRUE;
      break;
  }
  const auto& table = CWndDispatch::Table();
  auto it = table.find(message);
  if (it == table.end()) return FALSE;
  *result = it->second(this, wParam, lParam);
  return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  Default();
  // The window is gone: the object lets go of it, and may delete itself in PostNcDestroy.
  if (m_pfnSuper && ::IsWindow(m_hWnd))
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();
}
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCut() { Default(); }
void CWnd::OnCopy() { Default(); }
void CWnd::OnPaste() { Default(); }
void CWnd::OnClear() { Default(); }
