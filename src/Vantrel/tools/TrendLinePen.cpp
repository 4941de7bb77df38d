#include "tools/TrendLinePen.h"

#include "ChartFunc.h"
#include "SubFrame.h"
#include "tools/ToolDraw.h"
#include "tools/ToolPoints.h"

using namespace vantrel;

namespace {

// The stroke itself, while it is being drawn.
constexpr int kTpStroke = TL_HIT_START;

}  // namespace

CTrendLinePen::CTrendLinePen() {
  m_nObjType = 731;
  m_bPlaced = 0;
  m_bMoved = 0;
}
CTrendLinePen::~CTrendLinePen() = default;

PointList CTrendLinePen::Points() {
  const std::size_t n = static_cast<std::size_t>(m_arrIdx.GetSize());
  return PointList{std::span<double>(m_arrIdx.GetData(), n), std::span<double>(m_arrVal.GetData(), n),
                   std::span<CString>(m_arrPosText.GetData(), n)};
}

void CTrendLinePen::AppendPoint(double idx, double val) {
  m_arrIdx.Add(idx);
  m_arrVal.Add(val);
  m_arrPosText.Add(CString());
}

void CTrendLinePen::SetStartPos(double idx, double val) {
  AppendPoint(idx, val);
  CTrendLineBase::SetStartPos(idx, val);
}

// ---- drawing ----

void CTrendLinePen::StrokeRuns(std::vector<POINT>& points, std::vector<DWORD>& counts) {
  const PointList list = Points();
  DWORD run = 0;
  auto close = [&] {
    // A lone point draws nothing.
    if (run == 1) points.pop_back();
    else if (run > 1) counts.push_back(run);
    run = 0;
  };
  for (int i = 0; i < list.Count(); ++i) {
    if (list.IsPending(i)) {
      close();
      continue;
    }
    points.push_back(PointPt(list, i));
    ++run;
  }
  close();
}

void CTrendLinePen::DrawAll(CDC* dc, int) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  StrokeRuns(points, counts);
  if (counts.empty()) return;
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  // One call, so that the joints are not XORed twice while the stroke is drawn.
  dc->PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
}

void CTrendLinePen::DrawTracking(CDC* dc) {
  const int oldRop = dc->SetROP2(R2_NOTXORPEN);
  CPen pen(m_nPenStyle, 1, AdjustColor(-30, m_clrLine));
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
  DrawAll(dc, TL_DRAW_TRACKING);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetROP2(oldRop);
}

// ---- hit and drag ----

int CTrendLinePen::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt)) return 0;
  if (!m_bPlaced) {
    m_nHitPart = kTpStroke;
    return 1;
  }
  const PointList list = Points();
  for (int i = 1; i < list.Count(); ++i) {
    if (list.IsPending(i - 1) || list.IsPending(i)) continue;
    if (OnSegment(PointPt(list, i - 1), PointPt(list, i), pt)) {
      m_nHitPart = TL_HIT_BODY;
      return 1;
    }
  }
  return 0;
}

void CTrendLinePen::DragTo(const CPoint& pt) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  const double idx = m_pFrame->GetDIdx(m_pXAxis, pt.x), val = m_pFrame->GetVal(m_pYAxis, pt.y);
  if (m_nHitPart == kTpStroke) {
    // The release usually comes where the last move was: no second point there.
    const INT_PTR n = m_arrIdx.GetSize();
    if (n == 0 || m_arrIdx[n - 1] != idx || m_arrVal[n - 1] != val) SetStartPos(idx, val);
  } else if (m_nHitPart == TL_HIT_BODY) {
    MovePointsTo(pt);
  }
}

int CTrendLinePen::OnLButtonUp(UINT flags, const CPoint& pt) {
  const bool stroke = m_bDragging && !m_bPlaced;
  const int result = CTrendLineBase::OnLButtonUp(flags, pt);
  // A click that drew no line leaves no invisible stroke behind.
  if (stroke && m_arrIdx.GetSize() < 2) DeleteSelf();
  return result;
}

void CTrendLinePen::OnCaptureChanged(CWnd* wnd) {
  CTrendLineBase::OnCaptureChanged(wnd);
  // A stroke cut short keeps what was drawn rather than taking every later press in its pane.
  m_bPlaced = 1;
}

bool CTrendLinePen::AddReadPoint() {
  AppendPoint(0.0, 0.0);
  m_bPlaced = 1;
  return true;
}

// ---- copies ----

CTrendLineBase* CTrendLinePen::Clone() {
  auto* copy = new CTrendLinePen;
  InitClone(copy);
  copy->m_arrIdx.Copy(m_arrIdx);
  copy->m_arrVal.Copy(m_arrVal);
  copy->m_arrPosText.Copy(m_arrPosText);
  OffsetClone(copy);
  return copy;
}
