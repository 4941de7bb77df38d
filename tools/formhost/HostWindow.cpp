#include "HostWindow.h"

#include <algorithm>
#include <cstdio>

#include "CtrlBase.h"
#include "api/FormCtrl.h"
#include "platform/scrollview.h"
#include "platform/winapp.h"

namespace {

// What a form sends to the program's main window and to its frame.
constexpr UINT kOpenScreen = WM_USER + 1;
constexpr UINT kStatusText = WM_USER + 2;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The designer's view: it draws nothing of its own; the form in it tells it its size.
class CDesignView : public CScrollView {
 protected:
  void OnDraw(CDC*) override {}
};

const char* TextOf(WPARAM wParam) {
  const char* text = reinterpret_cast<const char*>(wParam);
  return text ? text : "";
}

}  // namespace

BOOL CHostWindow::CreateHost(const char* title) {
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)));
  return CreateEx(0, cls, title, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr);
}

BOOL CHostWindow::SetLeftPane(CWnd* pane, int width) {
  // A view that could not be made went with its window (PostNcDestroy), as views do.
  auto* view = new CDesignView;
  if (!view->CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, width, 0, 1, 1, m_hWnd, nullptr))
    return FALSE;
  m_pView = view;
  m_pLeftPane = pane;
  m_nLeftWidth = width;
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  return TRUE;
}

HWND CHostWindow::FormParent() const { return m_pView ? m_pView->m_hWnd : m_hWnd; }

void CHostWindow::SetForm(IFormCtrl* form) { m_pForm = form; }

void CHostWindow::SetClientSize(int width, int height) {
  // What the frame and a menu bar take is measured on the window as it is.
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int extraX = window.Width() - client.Width() + m_nLeftWidth;
  const int extraY = window.Height() - client.Height();
  SetWindowPos(nullptr, 0, 0, width + extraX, height + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A window that was already that size gets no WM_SIZE; the form must fit all the same.
  Layout(width + m_nLeftWidth, height);
}

LRESULT CHostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStatusText) {
    std::printf("formhost: status: %s\n", TextOf(wParam));
    return 0;
  }
  if (message == WM_COMMAND && lParam == 0 && m_onCommand && m_onCommand(LOWORD(wParam))) return 0;
  if (message == WM_CLOSE && m_canClose && !m_canClose()) return 0;
  if (message == kOpenScreen) {
    // The form host shows one form; requests for other screens are only reported.
    std::printf("formhost: screen \"%s\" asked for (%s); the form host opens no other screens\n", TextOf(wParam),
                lParam ? reinterpret_cast<const char*>(lParam) : "");
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CHostWindow::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) Layout(cx, cy);
}

void CHostWindow::Layout(int cx, int cy) {
  if (m_pLeftPane && m_pLeftPane->m_hWnd) m_pLeftPane->MoveWindow(0, 0, m_nLeftWidth, cy);
  // In the designer's view the form keeps its size: the view shows bars instead.
  if (m_pView) m_pView->MoveWindow(m_nLeftWidth, 0, std::max(cx - m_nLeftWidth, 1), cy);
  else FitForm(cx, cy);
}

void CHostWindow::FitForm(int cx, int cy) {
  CCtrlBase* own = m_pForm ? m_pForm->FindControl(nullptr) : nullptr;
  if (!own || !::IsWindow(m_pForm->GetFormHwnd())) return;
  RECT r;
  own->GetRect(&r);
  if (r.right == cx && r.bottom == cy) return;
  RECT fit{r.left, r.top, cx, cy};
  own->SetRect(&fit);
}

void CHostWindow::OnSetFocus(CWnd* oldWnd) {
  if (m_pForm && ::IsWindow(m_pForm->GetFormHwnd())) ::SetFocus(m_pForm->GetFormHwnd());
}

void CHostWindow::OnDestroy() {
  m_pView = nullptr;  // its window goes with this one, and the view with it
  CWnd::OnDestroy();
  ::PostQuitMessage(0);
}
