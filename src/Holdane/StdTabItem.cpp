#include "StdTabItem.h"

#include "CtrlContainerBase.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {

const char kTabItemClass[] = "Orvex.StdTabItem.1";
const char kScrollTabItemClass[] = "Orvex.StdScrollTabItem.1";

BOOL RegisterPageClass(const char* name) {
  WNDCLASS known{};
  if (::GetClassInfo(nullptr, name, &known)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  if (AfxRegisterClass(&wc)) return TRUE;
  ORVEX_LOG(CLog::Error, "Cannot register the window class %s", name);
  return FALSE;
}

COLORREF BackOf(const CColorRes* color) { return color ? color->GetColor() : ::GetSysColor(COLOR_BTNFACE); }

// The controls of a page follow its size change by their anchors.
void PassSizeChange(CContainerPane* pane, CRect& last, const CRect& client, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  if (pane)
    for (CCtrlBase* control : pane->m_arrCtrl) control->OnParentSize(dx, dy);
  last = client;
}

}  // namespace

// ---- CStdTabItem ----

CStdTabItem::CStdTabItem() { RegisterWindowClass(); }

CStdTabItem::~CStdTabItem() {
  if (m_hWnd) DestroyWindow();
}

BOOL CStdTabItem::RegisterWindowClass() {
  static const BOOL registered = RegisterPageClass(kTabItemClass);
  return registered;
}

BOOL CStdTabItem::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = kTabItemClass;
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

BOOL CStdTabItem::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdTabItem::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, BackOf(m_pBackColor));
  if (!m_pPane) return;
  CColorRes back = m_pBackColor ? *m_pBackColor : CColorRes(BackOf(nullptr));
  for (CCtrlBase* control : m_pPane->m_arrCtrl) {
    if (control->GetControlType() & TYPE_WINDOWLESS) control->OnDrawProc(&dc, &client, back);
    else control->ReDraw();
  }
}

void CStdTabItem::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  const int dx = m_rcLastClient.left + cx - m_rcLastClient.right;
  const int dy = m_rcLastClient.top + cy - m_rcLastClient.bottom;
  if (dx == 0 && dy == 0) return;
  // A zoom places every control itself.
  if (m_pForm && m_pForm->IsZooming()) {
    GetClientRect(&m_rcLastClient);
    return;
  }
  CRect client;
  GetClientRect(&client);
  PassSizeChange(m_pPane, m_rcLastClient, client, dx, dy);
}

// ---- CStdScrollTabItem ----

CStdScrollTabItem::CStdScrollTabItem() { RegisterWindowClass(); }

CStdScrollTabItem::~CStdScrollTabItem() {
  if (m_hWnd) DestroyWindow();
}

BOOL CStdScrollTabItem::RegisterWindowClass() {
  static const BOOL registered = RegisterPageClass(kScrollTabItemClass);
  return registered;
}

BOOL CStdScrollTabItem::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = kScrollTabItemClass;
  cs.style |= WS_CLIPCHILDREN;
  return CScrollWnd::PreCreateWindow(cs);
}

BOOL CStdScrollTabItem::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdScrollTabItem::OnPaint() {
  CPaintDC paint(this);
  CRect clip;
  if (paint.GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty()) return;
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, BackOf(m_pBackColor));
  // The edge of the scrollable area (the paper), one pixel outside it.
  const CPoint position = GetScrollPosition();
  const CSize total = GetTotalSize();
  const CRect paper(-position.x - 1, -position.y - 1, total.cx - position.x + 1, total.cy - position.y + 1);
  dc.Draw3dRect(&paper, RGB(192, 192, 192), RGB(192, 192, 192));
  if (!m_pPane) return;
  CColorRes back = m_pBackColor ? *m_pBackColor : CColorRes(BackOf(nullptr));
  for (CCtrlBase* control : m_pPane->m_arrCtrl)
    if (control->GetControlType() & TYPE_WINDOWLESS) control->OnDrawProc(&dc, &client, back);
}

void CStdScrollTabItem::OnSize(UINT type, int cx, int cy) {
  CScrollWnd::OnSize(type, cx, cy);
  const int dx = m_rcLastClient.left + cx - m_rcLastClient.right;
  const int dy = m_rcLastClient.top + cy - m_rcLastClient.bottom;
  CRect client;
  GetClientRect(&client);
  PassSizeChange(m_pPane, m_rcLastClient, client, dx, dy);
}
