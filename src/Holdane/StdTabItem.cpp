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

}  // namespace

// ---- what both share ----

template <class Base>
CPageWindow<Base>::CPageWindow(const char* className) : m_pszClass(className) {}

template <class Base>
CPageWindow<Base>::~CPageWindow() {
  if (this->m_hWnd) this->DestroyWindow();
}

template <class Base>
BOOL CPageWindow<Base>::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = m_pszClass;
  cs.style |= WS_CLIPCHILDREN;
  return Base::PreCreateWindow(cs);
}

template <class Base>
BOOL CPageWindow<Base>::OnEraseBkgnd(CDC*) {
  return TRUE;
}

template <class Base>
CColorRes CPageWindow<Base>::BackColor() const {
  return m_pBackColor ? *m_pBackColor : CColorRes(::GetSysColor(COLOR_BTNFACE));
}

template <class Base>
void CPageWindow<Base>::PassSizeChange(int cx, int cy, bool follow) {
  const int dx = m_rcLastClient.left + cx - m_rcLastClient.right;
  const int dy = m_rcLastClient.top + cy - m_rcLastClient.bottom;
  if (dx == 0 && dy == 0) return;
  if (follow && m_pPane)
    for (CCtrlBase* control : m_pPane->m_arrCtrl) control->OnParentSize(dx, dy);
  this->GetClientRect(&m_rcLastClient);
}

template class CPageWindow<CWnd>;
template class CPageWindow<CScrollWnd>;

// ---- CStdTabItem ----

CStdTabItem::CStdTabItem() : CPageWindow<CWnd>(kTabItemClass) { RegisterWindowClass(); }

BOOL CStdTabItem::RegisterWindowClass() {
  static const BOOL registered = RegisterPageClass(kTabItemClass);
  return registered;
}

void CStdTabItem::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CColorRes back = BackColor();
  dc.FillSolidRect(&client, back.GetColor());
  if (!m_pPane) return;
  for (CCtrlBase* control : m_pPane->m_arrCtrl) {
    if (control->GetControlType() & TYPE_WINDOWLESS) control->OnDrawProc(&dc, &client, back);
    else control->ReDraw();
  }
}

void CStdTabItem::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A zoom places every control itself.
  PassSizeChange(cx, cy, !m_pForm || !m_pForm->IsZooming());
}

// ---- CStdScrollTabItem ----

CStdScrollTabItem::CStdScrollTabItem() : CPageWindow<CScrollWnd>(kScrollTabItemClass) { RegisterWindowClass(); }

BOOL CStdScrollTabItem::RegisterWindowClass() {
  static const BOOL registered = RegisterPageClass(kScrollTabItemClass);
  return registered;
}

void CStdScrollTabItem::OnPaint() {
  CPaintDC paint(this);
  CRect clip;
  if (paint.GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty()) return;
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CColorRes back = BackColor();
  dc.FillSolidRect(&client, back.GetColor());
  // The edge of the scrollable area (the paper), one pixel outside it.
  const CPoint position = GetScrollPosition();
  const CSize total = GetTotalSize();
  const CRect paper(-position.x - 1, -position.y - 1, total.cx - position.x + 1, total.cy - position.y + 1);
  dc.Draw3dRect(&paper, RGB(192, 192, 192), RGB(192, 192, 192));
  if (!m_pPane) return;
  for (CCtrlBase* control : m_pPane->m_arrCtrl)
    if (control->GetControlType() & TYPE_WINDOWLESS) control->OnDrawProc(&dc, &client, back);
}

void CStdScrollTabItem::OnSize(UINT type, int cx, int cy) {
  CScrollWnd::OnSize(type, cx, cy);
  PassSizeChange(cx, cy, true);
}
