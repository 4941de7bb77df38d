#include "StdScrollPanel.h"

#include "Brushwright.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"

namespace {

const char kClassId[] = "{A68C6659-E16C-40de-98A7-963238E6DA07}";
const char kProgId[] = "Standard.ScrollPanel.1";

BOOL RegisterScrollPanelClass() {
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kProgId;
  return AfxRegisterClass(&wc);
}

}  // namespace

CStdScrollPanel::CStdScrollPanel() {
  static const BOOL registered = RegisterScrollPanelClass();
  if (!registered) ORVEX_LOG(CLog::Error, "Cannot register the window class %s", kProgId);
  DefineClass(kClassId, kProgId);
}

CStdScrollPanel::~CStdScrollPanel() {
  // Children first, while the panel they live in is whole; then its window.
  RemoveAllPanes();
  if (m_hWnd) DestroyWindow();
}

void CStdScrollPanel::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("ScrollWidth", "ScrollSize", "i", EDITOR_TEXT, "", "", &CStdScrollPanel::getScrollWidth,
              &CStdScrollPanel::setScrollWidth, "");
  AddProperty("ScrollHeight", "ScrollSize", "i", EDITOR_TEXT, "", "", &CStdScrollPanel::getScrollHeight,
              &CStdScrollPanel::setScrollHeight, "");
}

int CStdScrollPanel::getScrollWidth(std::u16string& out) { return ReturnInt(out, m_nScrollWidth); }

int CStdScrollPanel::setScrollWidth(const std::u16string& text) {
  m_nScrollWidth = ToInt(text);
  ApplyScrollSize();
  return 1;
}

int CStdScrollPanel::getScrollHeight(std::u16string& out) { return ReturnInt(out, m_nScrollHeight); }

int CStdScrollPanel::setScrollHeight(const std::u16string& text) {
  m_nScrollHeight = ToInt(text);
  ApplyScrollSize();
  return 1;
}

void CStdScrollPanel::SetShownScrollSizes() {
  CSize shown(m_nScrollWidth, m_nScrollHeight);
  if (m_pFormCtrl) m_pFormCtrl->AdjustZoom(shown);
  SetScrollSizes(shown.cx, shown.cy);
}

void CStdScrollPanel::ApplyScrollSize() {
  SetShownScrollSizes();
  if (!m_hWnd) return;
  ReposWindow(m_rcRect);
  ReDraw();
}

BOOL CStdScrollPanel::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) {
    DestroyWindow();
    Detach();
  }
  // Hidden at run time when Show is off, as the other window controls are; the designer shows it.
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_BORDER;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, kProgId, "ScrollPanel", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", kProgId);
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  AddPane("self");
  SetShownScrollSizes();
  return TRUE;
}

void CStdScrollPanel::OnParentZoom(double factor) {
  CCtrlContainerBase::OnParentZoom(factor);
  SetShownScrollSizes();
}

BOOL CStdScrollPanel::PreTranslateMessage(MSG* message) {
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  return CScrollWnd::PreTranslateMessage(message);
}

BOOL CStdScrollPanel::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN;
  return CScrollWnd::PreCreateWindow(cs);
}

BOOL CStdScrollPanel::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdScrollPanel::OnPaint() {
  CPaintDC paint(this);
  CRect clip;
  const int kind = paint.GetClipBox(&clip);
  if (kind == NULLREGION || kind == ERROR) return;
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  if (m_pBrushwright) m_pBrushwright->DrawPanel(&dc, &client, m_BackColor.GetColor(), m_ForeColor.GetColor(), 0);
  else dc.FillSolidRect(&client, m_BackColor.GetColor());
  RedrawWindowLessChild(&dc, &clip);
}

void CStdScrollPanel::OnSize(UINT type, int cx, int cy) {
  CScrollWnd::OnSize(type, cx, cy);
  CSize size;
  CSize bars;
  GetTrueClientSize(size, bars);
  // The children's anchors follow the panel's outer size, border included.
  ResizeChildren(type, size.cx + 2, size.cy + 2);
}
