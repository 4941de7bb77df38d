#include "platform/htmlview.h"

#include "platform/pageprotocol.h"
#include "platform/display.h"
#include "platform/embed.h"
#include "platform/gdiapi.h"
#include "platform/gdiobject.h"
#include "platform/pagehost.h"
#include "platform/winapp.h"
#include "platform/windowdc.h"

namespace {

// Posted by the page host's reader when reports wait.
constexpr UINT kPageReport = WM_APP + 0x2F1;
// The browser window's id, the first pane's as frames number them.
constexpr UINT kBrowserId = 0xE900;

struct StateWords {
  CHtmlView::PageState state;
  const char* text;
};
constexpr StateWords kStateTexts[] = {
    {CHtmlView::PageState::Failed, "The page cannot be shown"},
    {CHtmlView::PageState::Crashed, "The page stopped working"},
    {CHtmlView::PageState::Hung, "The page is not answering and was stopped"},
    {CHtmlView::PageState::Gone, "The web page host ended"},
    {CHtmlView::PageState::NoDisplay, "Web pages are shown on an X display only"},
    {CHtmlView::PageState::NoHost, "The web page host cannot start"},
};

}  // namespace

const char* CHtmlView::StateText(PageState state) {
  for (const StateWords& t : kStateTexts)
    if (t.state == state) return t.text;
  return "";
}

// The browser window: the display's site lies over it, so it is seen only before the page
// host's window comes. A click on it puts the keyboard into the view, as one on the page does.
class CHtmlView::CBrowserWnd : public CWnd {
 protected:
  void OnLButtonDown(UINT flags, CPoint pt) override {
    if (CWnd* view = GetParent()) view->SetFocus();
    CWnd::OnLButtonDown(flags, pt);
  }
};

CHtmlView::CHtmlView() : m_pBrowser(std::make_unique<CBrowserWnd>()) {}

CHtmlView::~CHtmlView() {
  m_pHost.reset();
  m_pSite.reset();
}

BOOL CHtmlView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* context) {
  const LPCSTR viewClass = className ? className : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CWnd::Create(viewClass, windowName, style, rect, parent, id, context)) return FALSE;
  CRect client;
  GetClientRect(&client);
  const LPCSTR browserClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
  if (!m_pBrowser->Create(browserClass, "", WS_CHILD | WS_VISIBLE, client, this, kBrowserId)) {
    DestroyWindow();
    return FALSE;
  }
  m_pSite = std::make_unique<orvex::display::EmbedSite>(m_pBrowser->GetSafeHwnd());
  if (!m_pSite->Ready()) SetState(PageState::NoDisplay);
  else EnsureHost();
  return TRUE;
}

bool CHtmlView::EnsureHost() {
  if (!m_pSite || !m_pSite->Ready()) return false;
  if (m_pHost && m_pHost->Started() && m_nState != PageState::Gone) return true;
  if (!m_pHost) m_pHost = std::make_unique<orvex::display::PageHost>();
  CString why;
  if (!m_pHost->Start(m_pSite->SiteId(), m_hWnd, kPageReport, &why)) {
    SetState(PageState::NoHost, why);
    return false;
  }
  if (m_nState == PageState::Gone || m_nState == PageState::NoHost) SetState(PageState::Shown);
  return true;
}

void CHtmlView::Send(const char* word, const char* arg) {
  if (!EnsureHost()) return;
  // A new navigation brings a page out of trouble; if it fails again, it says so.
  if (m_nState != PageState::Shown) SetState(PageState::Shown);
  if (!m_pHost->Send(word, arg ? arg : "")) SetState(PageState::Failed, arg);
}

void CHtmlView::Navigate2(LPCSTR url, DWORD, LPCSTR, LPCSTR, LPVOID, DWORD) {
  m_strAsked = url ? url : "";
  if (m_strAsked.GetLength() > static_cast<int>(orvex::page::kMaxAddress)) {
    SetState(PageState::Failed, "(an address too long to go to)");
    return;
  }
  Send(orvex::page::kGo.data(), m_strAsked);
}

void CHtmlView::GoBack() { Send(orvex::page::kBack.data()); }
void CHtmlView::GoForward() { Send(orvex::page::kForward.data()); }
void CHtmlView::Refresh() { Send(orvex::page::kReload.data()); }

void CHtmlView::Stop() {
  if (m_pHost && m_pHost->Started()) m_pHost->Send(orvex::page::kStop);
}

void CHtmlView::DestroyBrowser() {
  m_pHost.reset();
  m_pSite.reset();
  if (m_pBrowser->GetSafeHwnd()) m_pBrowser->DestroyWindow();
}

CWnd& CHtmlView::GetBrowserWindow() { return *m_pBrowser; }

int CHtmlView::GetHostProcessId() const { return m_pHost ? static_cast<int>(m_pHost->Pid()) : 0; }

void CHtmlView::SetState(PageState state, LPCSTR detail) {
  const bool changed = state != m_nState;
  m_nState = state;
  m_strDetail = detail ? detail : (state == PageState::Shown ? "" : m_strAsked.GetString());
  if (m_pBrowser->GetSafeHwnd()) m_pBrowser->ShowWindow(state == PageState::Shown ? SW_SHOW : SW_HIDE);
  if (m_hWnd) Invalidate(FALSE);
  if (changed) OnPageStateChange(state, m_strDetail);
}

void CHtmlView::TakeReports() {
  if (!m_pHost) return;
  for (const orvex::display::PageReport& r : m_pHost->TakeReports()) {
    const std::string& word = r.word;
    if (word == orvex::page::kReady) {
      m_pSite->Adopt();
      if (::GetFocus() == m_hWnd) m_pSite->GiveFocus(orvex::display::EmbedFocus::Current);
    } else if (word == orvex::page::kComplete) {
      m_strLocation = r.arg;
      if (m_nState != PageState::Shown) SetState(PageState::Shown);
      OnDocumentComplete(r.arg);
    } else if (word == orvex::page::kFailed) {
      SetState(PageState::Failed, r.arg);
    } else if (word == orvex::page::kClick) {
      // As a click on any control: its screen comes forward, and the keyboard comes to the view.
      m_pSite->Clicked();
      if (::GetFocus() != m_hWnd && IsWindowEnabled()) SetFocus();
    } else if (word == orvex::page::kTabNext || word == orvex::page::kTabPrev) {
      LeavePage(word == orvex::page::kTabNext);
    } else if (word == orvex::page::kCrashed) {
      SetState(PageState::Crashed, m_strLocation);
    } else if (word == orvex::page::kHung) {
      SetState(PageState::Hung, m_strLocation);
    } else if (word == orvex::display::PageHost::kGone) {
      SetState(PageState::Gone, r.arg.IsEmpty() ? m_strLocation : r.arg);
    }
  }
}

// Tab past the page's last element (Shift+Tab past its first) goes on as a Tab typed to the
// view: the form or dialog holding it moves to its next (or previous) control.
void CHtmlView::LeavePage(bool forward) {
  if (::GetFocus() != m_hWnd) return;
  orvex::display::KeyPress(VK_TAB, forward ? 0 : orvex::display::kShift);
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPageReport) {
    TakeReports();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CHtmlView::OnPaint() {
  // A window of another class made by a view without a browser (a designer's stand-in) paints
  // as its class does.
  if (!m_pBrowser->GetSafeHwnd()) {
    CWnd::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  if (m_nState == PageState::Shown) return;
  CString text = StateText(m_nState);
  if (!m_strDetail.IsEmpty()) text += "\n" + m_strDetail;
  CRect box = client;
  box.DeflateRect(8, 8);
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  CRect measured = box;
  dc.DrawText(text, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  box.top += std::max<int>(0, (box.Height() - measured.Height()) / 2);
  dc.DrawText(text, &box, DT_CENTER | DT_WORDBREAK);
  dc.SelectObject(old);
}

BOOL CHtmlView::OnEraseBkgnd(CDC* dc) { return m_pBrowser->GetSafeHwnd() ? TRUE : CWnd::OnEraseBkgnd(dc); }

void CHtmlView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_pBrowser->GetSafeHwnd()) m_pBrowser->MoveWindow(0, 0, cx, cy, TRUE);
}

void CHtmlView::OnSetFocus(CWnd* oldWnd) {
  CWnd::OnSetFocus(oldWnd);
  if (!m_pSite) return;
  // Tab brings the keyboard to the page's first element, Shift+Tab to its last.
  orvex::display::EmbedFocus where = orvex::display::EmbedFocus::Current;
  if (::GetKeyState(VK_TAB) < 0)
    where = ::GetKeyState(VK_SHIFT) < 0 ? orvex::display::EmbedFocus::Last : orvex::display::EmbedFocus::First;
  m_pSite->GiveFocus(where);
}

void CHtmlView::OnKillFocus(CWnd* newWnd) {
  if (m_pSite) m_pSite->TakeFocusBack();
  CWnd::OnKillFocus(newWnd);
}

void CHtmlView::OnDestroy() {
  DestroyBrowser();
  CWnd::OnDestroy();
}
