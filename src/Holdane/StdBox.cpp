/*
 * Splits a box into two panes with a bar between them, stacked as rows or side by side as columns
 * according to m_bRows. Create makes the window and its grid before adding the panes, and
 * CreatePaneWindow puts a page into its cell. The first pane's size is the shared state:
 * m_nFirstSize holds it at 100 % zoom, ZoomedFirstSize scales it for display, and GetFirstSize
 * converts a dragged bar back.
 */
#include "StdBox.h"

#include "Quillon/Log.h"
#include "StdTabItem.h"
#include "api/FormCtrl.h"

namespace {

constexpr UINT kSplitterId = 0xE900;

}  // namespace

CStdBox::CStdBox(bool rows, const char* firstPane, const char* secondPane, const char* sourceName)
    : m_bRows(rows), m_pszFirstPane(firstPane), m_pszSecondPane(secondPane), m_pszSource(sourceName) {
  m_BackColor.FromID(3);
}

CStdBox::~CStdBox() {
  // The panes and their controls first, while the box they live in is whole.
  RemoveAllPanes();
  if (m_hWnd) DestroyWindow();
}

// Scales a copy, so m_nFirstSize itself stays at 100 %.
int CStdBox::ZoomedFirstSize() {
  int size = m_nFirstSize;
  if (m_pFormCtrl) m_pFormCtrl->AdjustZoom(size);
  return size;
}

// Not a plain read: after a drag it also overwrites m_nFirstSize. Without a window or a first cell
// the stored number is the answer.
int CStdBox::GetFirstSize() {
  const CELL* first = m_hWnd ? GetCell(0, 0) : nullptr;
  if (!first) return m_nFirstSize;
  const int shown = m_bRows ? first->rc.bottom - first->rc.top : first->rc.right - first->rc.left;
  // The size is kept in form units, as the file holds it: a bar the user dragged on a zoomed
  // form is taken back to 100 %, and one left alone keeps its own number.
  if (shown == ZoomedFirstSize()) return m_nFirstSize;
  const int zoom = m_pFormCtrl && IsRunTime() ? m_pFormCtrl->GetZoom() : 100;
  // Adding half the zoom rounds to the nearest unit: 250 pixels at 150 % give (25000 + 75) / 150 =
  // 167, where plain division would give 166.
  m_nFirstSize = zoom > 0 ? static_cast<int>((static_cast<long long>(shown) * 100 + zoom / 2) / zoom) : shown;
  return m_nFirstSize;
}

void CStdBox::SetFirstSize(int size, bool applyNow) {
  m_nFirstSize = size;
  const int zoomed = ZoomedFirstSize();
  // Without a window the size is only stored; Create applies it later.
  if (!m_hWnd || !applyNow) return;
  if (m_bRows) SetHeightForStatic(0, zoomed);
  else SetWidthForStatic(0, zoomed);
  SplitterCtrlBase::Update();
}

BOOL CStdBox::Create(HWND parent, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) {
    DestroyWindow();
    Detach();
  }
  // Hidden at run time when Show is off, as the other window controls are; the designer shows it.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | PrepareBorder();
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  const CRect rect = m_rcRect.GetRect();
  if (!SplitterCtrlBase::Create(CWnd::FromHandle(parent), style, rect, kSplitterId)) {
    CLog::SetInfo(__LINE__, m_pszSource, CLog::Error);
    CLog::Log("Cannot Create %s", GetClassName().c_str());
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  DeleteAll();
  if (m_bRows) {
    AddRow();
    AddRow();
    AddColumn();
  } else {
    AddRow();
    AddColumn();
    AddColumn();
  }
  AddPane(m_pszFirstPane);
  AddPane(m_pszSecondPane);
  if (m_bRows) SetHeightForStatic(0, ZoomedFirstSize());
  else SetWidthForStatic(0, ZoomedFirstSize());
  SplitterCtrlBase::Update();
  return TRUE;
}

CWnd* CStdBox::CreatePaneWindow(const char* name) {
  auto* page = new CStdTabItem();
  page->SetBackColor(&m_BackColor);
  page->SetPane(GetPane(name));
  page->SetForm(m_pFormCtrl);
  if (!page->CreateEx(0, "Orvex.StdTabItem.1", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 0)) {
    ORVEX_LOG(CLog::Error, "Cannot Create the pane %s of %s", name ? name : "", m_strName.c_str());
    delete page;
    return nullptr;
  }
  // The first pane's name takes the first cell, any other name the second.
  const int cell = CString(name) == m_pszFirstPane ? 0 : 1;
  // The second pane goes to row 1, column 0 in a box of rows, and to row 0, column 1 in a box of
  // columns.
  SetWindow(m_bRows ? cell : 0, m_bRows ? 0 : cell, page->GetSafeHwnd());
  return page;
}

void CStdBox::DestroyPaneWindow(CWnd* window) { delete window; }

CString CStdBox::GetPaneNameFromPoint(POINT* point) {
  if (!point || !m_hWnd) return CString();
  CPoint local = *point;
  // The point arrives in the form's client coordinates and reaches the box's own by way of the
  // screen.
  if (m_pFormCtrl) ::ClientToScreen(m_pFormCtrl->GetFormHwnd(), &local);
  ScreenToClient(&local);
  const char* names[2] = {m_pszFirstPane, m_pszSecondPane};
  for (int i = 0; i < 2; ++i) {
    CRect cell;
    GetWindowRect(m_bRows ? i : 0, m_bRows ? 0 : i, &cell);
    // The 2 pixel margin lets a point just outside a cell still hit it; where both cells match,
    // the first pane wins.
    cell.InflateRect(2, 2);
    if (cell.PtInRect(local)) return names[i];
  }
  return CString();
}

int CStdBox::ReDraw() {
  if (!m_hWnd) return 1;
  Invalidate(TRUE);
  // Both panes are dereferenced below, so fewer than two skips the loop.
  if (GetPaneIndexCount() > 1)
    for (INT_PTR i = 0; i < 2; ++i)
      if (CWnd* page = GetPaneAt(i)->m_pWnd; page && page->GetSafeHwnd()) page->Invalidate(FALSE);
  return 1;
}

int CStdBox::CanHasDesignFocus() { return 1; }

void CStdBox::OnParentZoom(double factor) {
  CCtrlContainerBase::OnParentZoom(factor);
  // Rescales from the stored 100 % size, not from the pixels shown, so rounding does not build up
  // over repeated zooms.
  SetFirstSize(m_nFirstSize, true);
}

BOOL CStdBox::PreTranslateMessage(MSG* message) {
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  return SplitterCtrl::PreTranslateMessage(message);
}
