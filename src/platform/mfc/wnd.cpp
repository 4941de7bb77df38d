// CWnd: handle maps, creation and subclassing, the window procedure, reflection, modal loops
// and the wrappers that need more than one line.
#include "platform/wnd.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/modality.h"
#include "platform/winthread.h"
#include "platform/workarea.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

std::mutex g_mapMutex;
std::map<HWND, CWnd*>& Permanent() {
  static auto* map = new std::map<HWND, CWnd*>;
  return *map;
}
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;
thread_local MSG t_current{};
std::function<void(CWnd*)> g_modalHook;

LPCSTR DefaultClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "OrvexWnd";
    ::RegisterClass(&wc);
    return "OrvexWnd";
  }();
  return name;
}

}  // namespace

CWnd::~CWnd() {
  // A temporary wrapper never owns its window: no question to the window layer, which for a
  // window of another process would be a round trip (and at process exit, to a layer already gone).
  if (m_hWnd && !m_bTemporary && ::IsWindow(m_hWnd)) {
    // The object goes first: the window must not call back into it.
    HWND hwnd = m_hWnd;
    if (m_pfnSuper) ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    ::DestroyWindow(hwnd);
  } else if (m_hWnd) {
    Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(g_mapMutex);
  auto it = Permanent().find(hwnd);
  return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& temp = t_temporary[hwnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hwnd;
    temp->m_bTemporary = true;
  }
  return temp.get();
}

void CWnd::DeleteTempMap() { t_temporary.clear(); }

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  std::lock_guard<std::mutex> lock(g_mapMutex);
  Permanent()[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd && !m_bTemporary) {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto it = Permanent().find(hwnd);
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

void CWnd::OnCreateHook(HWND hwnd, void* self) {
  auto* wnd = static_cast<CWnd*>(self);
  wnd->Attach(hwnd);
  WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) wnd->m_pfnSuper = old;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = DefaultClass();
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  CREATESTRUCT cs{param, nullptr, idOrMenu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                  className, exStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  orvex::SetCreateWindowHook(&CWnd::OnCreateHook, this);
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                               cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  orvex::SetCreateWindowHook(nullptr, nullptr);
  return hwnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  MSG saved = t_current;
  t_current = MSG{hwnd, message, wParam, lParam, 0, {}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  t_current = saved;
  return result;
}

const MSG* CWnd::GetCurrentMessage() { return &t_current; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd))
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stop) break;
    if (!(::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  if (control && ReflectLastMsg(control)) return TRUE;
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(header->code), header, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* wnd = FromHandlePermanent(child);
  if (!wnd) return FALSE;
  LRESULT local = 0;
  return wnd->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, result ? result : &local);
}

namespace {

// A modal loop with nothing to do asks the test answer queue: a text answer presses that button
// (so a dialog's OnOK runs as if clicked), an action drives the window. Where nobody can answer,
// the loop ends as cancelled instead of waiting forever.
bool AnswerIdleLoop(CWnd* wnd) {
  CString caption;
  wnd->GetWindowText(caption);
  orvex::ModalQuestion question{"Dialog", caption, "", "", ""};
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    int id = orvex::AnswerToId(answer);
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id ? id : IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  switch (orvex::OnModalIdle(wnd->m_hWnd, question)) {
    case orvex::ModalIdle::kActed: return true;
    case orvex::ModalIdle::kWait: return false;
    case orvex::ModalIdle::kGiveUp: break;
  }
  wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  if (wnd->ContinueModal()) wnd->EndModalLoop(IDCANCEL);
  return true;
}

}  // namespace

int CWnd::RunModalLoop(DWORD flags) {
  const orvex::ModalScope modal(m_hWnd);
  m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
  bool shown = (GetStyle() & WS_VISIBLE) != 0;
  bool hookCalled = false;
  MSG msg;
  while (ContinueModal()) {
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!shown && (flags & MLF_SHOWONIDLE)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        shown = true;
      }
      if (!hookCalled && g_modalHook) {
        hookCalled = true;
        g_modalHook(this);
        continue;
      }
      if (!g_modalHook && AnswerIdleLoop(this)) continue;
    }
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      // The program is quitting: the loop ends unanswered, never as if a button had been pressed.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
      m_nModalResult = -1;
      return -1;
    }
    CWinThread* thread = AfxGetThread();
    bool handled = thread ? thread->PreTranslateMessage(&msg) : WalkPreTranslateTree(m_hWnd, &msg);
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wake the loop
  }
}

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
  DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  ::SetWindowLongPtr(hwnd, GWL_STYLE, next);
  if (swpFlags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_EXSTYLE));
  DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  ::SetWindowLongPtr(hwnd, GWL_EXSTYLE, next);
  if (swpFlags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

HWND CWnd::InsertAfterHandle(const CWnd* wnd) {
  // The MFC constants wndTop/wndBottom/... are CWnd objects wrapping the special handles.
  return wnd ? wnd->m_hWnd : nullptr;
}

void CWnd::CalcWindowRect(RECT* clientRect, UINT) {
  ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
  DWORD style = GetStyle();
  if (style & WS_VSCROLL) clientRect->right += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) clientRect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT mine, area;
  GetWindowRect(&mine);
  if (GetStyle() & WS_CHILD) {
    const HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    const int w = mine.right - mine.left, h = mine.bottom - mine.top;
    POINT pt{area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
    ::SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &area);
  else ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  // Centred on a small owner near an edge it would hang off the screen, its caption and buttons
  // out of reach: it is kept inside the work area.
  const RECT placed = orvex::CentredInWorkArea(mine, area, orvex::FrameEdges(m_hWnd));
  ::SetWindowPos(m_hWnd, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, text.GetBuffer(n + 1), n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) {
    text.Empty();
    return 0;
  }
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::InvalidateRgn(CRgn* rgn, BOOL erase) { ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(*rgn) : nullptr, erase); }

BOOL CWnd::RedrawWindow(const RECT* rect, CRgn* rgn, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, rgn ? static_cast<HRGN>(*rgn) : nullptr, flags);
}

CDC* CWnd::GetDCEx(CRgn* clip, DWORD flags) {
  return CDC::FromHandle(::GetDCEx(m_hWnd, clip ? static_cast<HRGN>(*clip) : nullptr, flags));
}

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  HDC hdc = dc->m_hDC;
  dc->Detach();
  return ::ReleaseDC(m_hWnd, hdc);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
  if (!info) return FALSE;
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
  return si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

BOOL CWnd::UpdateData(BOOL) { return TRUE; }

namespace {
// Frame windows are made by a library above this one, so they are known here by their class
// name; that class has CWnd as its one base, so the object's address is the frame's.
CFrameWnd* AsFrame(HWND hwnd) {
  static CRuntimeClass* frameClass = nullptr;
  if (!frameClass) frameClass = CRuntimeClass::FromName("CFrameWnd");
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  return frameClass && wnd && wnd->IsKindOf(frameClass) ? reinterpret_cast<CFrameWnd*>(wnd) : nullptr;
}
}  // namespace

CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = m_hWnd; h && (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD);) {
    h = ::GetParent(h);
    if (CFrameWnd* frame = AsFrame(h)) return frame;
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* frame = AsFrame(m_hWnd);
  if (!frame) frame = GetParentFrame();
  while (frame)
    if (CFrameWnd* outer = reinterpret_cast<CWnd*>(frame)->GetParentFrame()) frame = outer;
    else break;
  return frame;
}

namespace orvex::test {
void SetModalLoopHook(std::function<void(CWnd*)> hook) { g_modalHook = std::move(hook); }
}  // namespace orvex::test
