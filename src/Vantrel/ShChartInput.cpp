// The chart window's mouse input as far as its layouts need it: presses, moves and releases
// offered to the window objects, the layout manager and the sheets in their fixed orders, the
// list of objects holding the mouse capture, and the chart's cursors.
#include "ShChart.h"
#include "Sheet.h"
#include "platform/framewnd.h"

namespace {

// Cursor ids of the chart library and the pointer shapes that stand for them.
struct CursorShape {
  UINT id;
  LPCSTR shape;
};
const CursorShape kCursors[] = {{8011, IDC_SIZEWE}, {8012, IDC_SIZEWE}, {8013, IDC_SIZEWE}, {8014, IDC_ARROW},
                                {8016, IDC_NO},     {8017, IDC_SIZENS}, {8018, IDC_SIZEALL}, {8019, IDC_CROSS},
                                {8020, IDC_ARROW},  {8021, IDC_SIZEALL}, {8022, IDC_HAND},  {8023, IDC_CROSS}};

}  // namespace

int CShChart::SetCapture(void* owner) {
  for (INT_PTR i = 0; i < m_arrCapture.GetSize(); ++i)
    if (m_arrCapture[i] == owner) return 1;
  m_arrCapture.Add(owner);
  if (m_arrCapture.GetSize() == 1 && m_hWnd) ::SetCapture(m_hWnd);
  return 1;
}

int CShChart::ReleaseCapture(void* owner) {
  for (INT_PTR i = 0; i < m_arrCapture.GetSize(); ++i) {
    if (m_arrCapture[i] != owner) continue;
    m_arrCapture.RemoveAt(i);
    if (m_arrCapture.IsEmpty() && m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    return 1;
  }
  return 0;
}

void CShChart::InitCursor() {
  for (const CursorShape& cursor : kCursors) m_mapCursor.SetAt(cursor.id, ::LoadCursor(nullptr, cursor.shape));
  m_nCurrentCursor = 0;
}

void CShChart::SetCursor(UINT id) {
  m_nCurrentCursor = id;
  HCURSOR cursor = nullptr;
  if (!m_mapCursor.Lookup(id, cursor)) m_mapCursor.SetAt(id, nullptr);
  ::SetCursor(cursor);
}

void CShChart::SetDefCursor() {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_nCurrentCursor = 0;
}

int CShChart::SetChartBrush(int brush) {
  const int previous = m_nChartBrush;
  if (brush != m_nChartBrush) {
    m_nOldBrush = m_nChartBrush;
    m_nChartBrush = brush;
  }
  return previous;
}

int CShChart::SetTrendLineBrush(int brush) {
  const int previous = m_nTrendLineBrush;
  m_nTrendLineBrush = brush;
  return previous;
}

void CShChart::OnLButtonDown(UINT flags, CPoint pt) {
  m_nAutoScroll = 0;
  if (GetWidth() < 30 || GetHeight() < 30) return;
  m_bLButtonDown = 1;
  if (CFrameWnd* frame = GetParentFrame()) frame->BringWindowToTop();
  CWnd::SetFocus();
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) {
    CShObject* object = m_arrWndObj[i];
    if (object->IsVisible() && object->OnLButtonDown(flags, pt)) {
      m_pFocusedObj = object;
      return;
    }
  }
  if (m_LayoutMgr.OnLButtonDown(flags, pt)) return;
  CShObject* before = m_pFocusedObj;
  ReleaseFocus();
  if (before && before->OnLButtonDown(flags, pt)) return;
  for (int i = 0; i < GetSheetCnt(); ++i) {
    CSheet* sheet = GetSheet(i);
    if (sheet->IsVisible() && sheet->OnLButtonDown(flags, pt)) {
      SelectSheet(i);
      return;
    }
  }
  m_pFocusedObj = nullptr;
}

void CShChart::OnLButtonUp(UINT flags, CPoint pt) {
  CWnd::OnLButtonUp(flags, pt);
  m_bLButtonDown = 0;
  if (m_pFocusedObj && m_pFocusedObj->OnLButtonUp(flags, pt)) {
    Invalidate();
    return;
  }
  if (m_LayoutMgr.OnLButtonUp(flags, pt)) {
    Invalidate();
    return;
  }
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible()) GetSheet(i)->OnLButtonUp(flags, pt);
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible()) m_arrWndObj[i]->OnLButtonUp(flags, pt);
}

void CShChart::OnMouseMove(UINT flags, CPoint pt) {
  if (m_pFocusedObj && m_pFocusedObj->IsVisible() && m_pFocusedObj->OnMouseMove(flags, pt)) return;
  if (m_LayoutMgr.OnMouseMove(flags, pt)) return;
  for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i)
    if (m_arrWndObj[i]->IsVisible() && m_arrWndObj[i]->OnMouseMove(flags, pt)) return;
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (GetSheet(i)->IsVisible() && GetSheet(i)->OnMouseMove(flags, pt)) return;
}

void CShChart::OnCaptureChanged(CWnd* wnd) {
  if (!wnd || wnd->m_hWnd != m_hWnd) {
    m_arrCapture.RemoveAll();
    if (m_pFocusedObj) m_pFocusedObj->OnCaptureChanged(this);
    for (INT_PTR i = 0; i < m_arrWndObj.GetSize(); ++i) m_arrWndObj[i]->OnCaptureChanged(wnd);
    m_bLButtonDown = 0;
  }
  m_pFocusedObj = nullptr;
  CWnd::OnCaptureChanged(wnd);
}
