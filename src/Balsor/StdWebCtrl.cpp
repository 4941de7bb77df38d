/*
 * Puts a web page on a form as a scriptable control. The stored address is the shared state:
 * scripts may set it at any time, and creating the window picks it up. At run time the window is a
 * browser view that navigates to it; otherwise it is a static box showing the address as text.
 * Page events come back from the view and go on to the script, the log and the form.
 */
#include "StdWebCtrl.h"

#include "ControlSupport.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/static.h"

namespace {
const char kClassId[] = "{6BC52109-E7A9-4dc4-BBAA-5623AD73D8FF}";
const char kProgId[] = "Standard.WebControl.1";
}  // namespace

CStdWebCtrl::CStdWebCtrl() {
  DefineClass(kClassId, kProgId);
  m_szDefault = CSize(200, 200);
}

CStdWebCtrl::~CStdWebCtrl() {
  // Done here, while the object is still of this class, so that WindowProc below still receives
  // WM_NCDESTROY.
  if (m_hWnd) DestroyWindow();
}

void CStdWebCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdWebCtrl;
  AddProperty("URL", "Appearance", "s", EDITOR_TEXT, "", "", &C::getURL, &C::setURL, "Text");
  AddMethod("GoBack", "()", "", &C::fnGoBack, "Call this function to go back");
  AddMethod("GoFoward", "()", "", &C::fnGoFoward, "Call this function to go foward");
  AddMethod("Reload", "()", "", &C::fnReload, "Call this function to reload");
  AddMethod("Stop", "()", "", &C::fnStop, "Call this function to stop navigation");
  AddEvent("OnNavComplete", "(self)", "Invoked when navigation is completed");
}

int CStdWebCtrl::getURL(std::u16string& out) { return ReturnStr(out, m_strURL); }

int CStdWebCtrl::setURL(const std::u16string& text) {
  m_strURL = CString(text);
  // Without an engine or a window the address is only stored; Create uses it later.
  if (m_pScript && m_hWnd) {
    if (IsRunTime()) Navigate2(m_strURL);
    else SetWindowText(m_strURL);
  }
  return 1;
}

// Like the other three navigation methods, it does nothing without a browser view, yet still
// returns 1.
int CStdWebCtrl::fnGoBack(void*, const char*, void*&) {
  if (m_hWnd && IsRunTime()) GoBack();
  return 1;
}

int CStdWebCtrl::fnGoFoward(void*, const char*, void*&) {
  if (m_hWnd && IsRunTime()) GoForward();
  return 1;
}

int CStdWebCtrl::fnReload(void*, const char*, void*&) {
  if (m_hWnd && IsRunTime()) Refresh();
  return 1;
}

int CStdWebCtrl::fnStop(void*, const char*, void*&) {
  if (m_hWnd && IsRunTime()) Stop();
  return 1;
}

BOOL CStdWebCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  // The engine must be set before the first IsRunTime call, which decides what kind of window is
  // made.
  if (form) SetScript(form->GetScript());
  if (m_hWnd) {
    if (IsRunTime()) DestroyBrowser();
    DestroyWindow();
  }
  // Cleared first, so a failed creation leaves no stale handle behind.
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  const CRect& r = m_rcRect;
  BOOL made;
  if (IsRunTime())
    made = CHtmlView::Create(nullptr, nullptr, style, r, CWnd::FromHandle(parent), id);
  else
    made = CreateEx(0, "STATIC", m_strURL, WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTER, r.left, r.top, r.Width(),
                    r.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
  if (!made) {
    ORVEX_LOG(CLog::Error, "Cannot Create");
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  if (IsRunTime()) Navigate2(m_strURL);
  return TRUE;
}

void CStdWebCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBase::ReposWindow(rect);
  if (!m_hWnd) return;
  HWND browser = ::GetWindow(m_hWnd, GW_CHILD);
  if (!browser) return;
  // Adding 0.5 before the cast rounds to the nearest pixel: a width of 199.6 gives 200, where the
  // cast alone would give 199.
  const int width = static_cast<int>(m_rcRect.right() - m_rcRect.left() + 0.5);
  const int height = static_cast<int>(m_rcRect.bottom() - m_rcRect.top() + 0.5);
  ::MoveWindow(browser, 0, 0, width, height, TRUE);
}

LRESULT CStdWebCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 0;
    case WM_NCDESTROY: {
      // The library deletes the control, not the view's own clean-up.
      const LRESULT result = CHtmlView::WindowProc(message, wParam, lParam);
      // Follows the view's own handling, which still needs the handle; afterwards the destructor
      // finds no window to destroy.
      Detach();
      m_hCtrlWnd = nullptr;
      return result;
    }
    default: return CHtmlView::WindowProc(message, wParam, lParam);
  }
}

void CStdWebCtrl::OnDocumentComplete(LPCSTR url) {
  CString completed(url);
  // The script's handler runs before the view's own completion handling.
  EventCall("OnNavComplete", nullptr, "s", &completed);
  CHtmlView::OnDocumentComplete(url);
}

// What keeps the page from sight is told in the words the control shows in its place: in the log,
// and, when the page itself is in trouble, on the screen's message line. A failed navigation is
// the page's own business and is only noted.
void CStdWebCtrl::OnPageStateChange(PageState state, LPCSTR detail) {
  if (state == PageState::Shown) return;
  // An address may be a whole page written into it: the line names its start.
  constexpr int kNamed = 200;
  CString address(detail ? detail : "");
  // An address of exactly 200 stays whole; one of 250 becomes 203 long, dots included.
  if (address.GetLength() > kNamed) address = address.Left(kNamed) + "...";
  CString line;
  line.Format("Web control %s: %s (%s)", GetName().c_str(), StateText(state), address.GetString());
  // These two states are logged as information and stay off the message line; the others are
  // warnings and reach the form, if there is one.
  const bool noted = state == PageState::Failed || state == PageState::NoDisplay;
  ORVEX_LOG(noted ? CLog::Info : CLog::Warning, "%s", line.GetString());
  if (!noted && m_pFormCtrl) m_pFormCtrl->AddLogMessage(line);
}
