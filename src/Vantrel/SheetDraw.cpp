// A sheet's drawing passes over its panes and objects, and the mouse input that reaches its
// scaling bars, drawing tools, panes and objects in the order of the drawing tool in use.
#include <utility>

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "tools/TrendLineBase.h"

namespace {

enum : int { DISABLE_MOUSE = 16384 };
enum : int { BRUSH_SELECT = 0, BRUSH_CROSS = 400 };

// Offers an event to each object of the list in turn; the taker trades places with element 0
// when `toFront` is set. True when one took it.
template <class T, class F>
bool Offer(CArray<T*, T*>& list, bool reverse, bool toFront, F take) {
  const INT_PTR n = list.GetSize();
  for (INT_PTR k = 0; k < n; ++k) {
    const INT_PTR i = reverse ? n - 1 - k : k;
    if (!take(list[i])) continue;
    if (toFront && i > 0) std::swap(list[0], list[i]);
    return true;
  }
  return false;
}

}  // namespace

void CSheet::Draw(CDC* dc) {
  if (!dc) return;
  for (int f = 0; f < GetFrameCnt(); ++f) {
    CSubFrame* frame = GetFrame(f);
    if (!frame->IsVisible()) continue;
    frame->DrawFloor(dc);
    if (frame->IsFocused()) frame->DrawFocusedFrame(dc);
  }
  for (int f = 0; f < GetFrameCnt(); ++f)
    if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawAxis(dc, m_rcGraphFrames);
  for (int f = 0; f < GetFrameCnt(); ++f)
    if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawGraph(dc);
  for (INT_PTR i = 0; i < m_arrObj.GetSize(); ++i)
    if (m_arrObj[i]->IsVisible()) m_arrObj[i]->Draw(dc);
  if (m_bUseFrameFuncBtn && GetFrameCnt() >= 2)
    for (int f = 0; f < GetFrameCnt(); ++f)
      if (GetFrame(f)->IsVisible()) GetFrame(f)->DrawFrameFuncBtn(dc);
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) m_arrTrendLine[i]->Draw(dc);

  CPen pen(PS_SOLID, 1, m_clrBorder);
  CPen* oldPen = dc->SelectObject(&pen);
  const CRect r = GetRect();
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  if (m_rcBorder.left) line(r.left, r.bottom - 1, r.left, r.top);
  if (m_rcBorder.top) line(r.left, r.top, r.right - 1, r.top);
  if (m_rcBorder.right) line(r.right - 1, r.top, r.right - 1, r.bottom - 1);
  if (m_rcBorder.bottom) line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
  dc->SelectObject(oldPen);
}

void CSheet::UpdateColor(CDC* dc) {
  for (INT_PTR i = m_arrFrame.GetSize() - 1; i >= 0; --i) m_arrFrame[i]->UpdateColor(dc);
  for (INT_PTR i = m_arrTrendLine.GetSize() - 1; i >= 0; --i) m_arrTrendLine[i]->UpdateColor(dc);
}

int CSheet::OnLButtonDown(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  if (m_LayoutMgr.OnLButtonDown(flags, pt)) return 1;
  auto down = [&](CShObject* object) { return object->OnLButtonDown(flags, pt) != 0; };
  bool taken;
  switch (GetChartBrush()) {
    case BRUSH_SELECT:
      taken = Offer(m_arrTrendLine, false, true, down) || Offer(m_arrFrame, false, false, down) ||
              Offer(m_arrObj, false, true, down);
      break;
    case BRUSH_CROSS: taken = Offer(m_arrFrame, false, false, down) || Offer(m_arrObj, false, true, down); break;
    default:
      taken = Offer(m_arrFrame, false, false, down) || Offer(m_arrObj, false, true, down) ||
              Offer(m_arrTrendLine, true, true, down);
      break;
  }
  if (taken) return 1;
  if (!HitTest(pt)) return 0;
  InvalidateChart();
  return 1;
}

int CSheet::OnLButtonUp(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  if (m_LayoutMgr.OnLButtonUp(flags, pt)) return 1;
  auto up = [&](CShObject* object) { return object->OnLButtonUp(flags, pt) != 0; };
  if (!Offer(m_arrFrame, false, false, up) && !Offer(m_arrObj, false, false, up)) Offer(m_arrTrendLine, false, false, up);
  return 0;
}

int CSheet::OnMouseMove(UINT flags, const CPoint& pt) {
  if (!IsVisible() || ChkDisable(DISABLE_MOUSE)) return 0;
  if (m_LayoutMgr.OnMouseMove(flags, pt)) return 1;
  auto move = [&](CShObject* object) { return object->OnMouseMove(flags, pt) != 0; };
  return Offer(m_arrTrendLine, false, false, move) || Offer(m_arrFrame, false, false, move) ||
                 Offer(m_arrObj, false, false, move)
             ? 1
             : 0;
}
