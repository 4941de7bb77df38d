/*
 * Fits a regression line to the bars between two anchors and draws it, with a parallel line on
 * either side if a channel is set. Fit does the work for both DrawAll and HitTest: it clamps the
 * range, runs the regression and returns pixel segments along with the columns of the range ends.
 */
#include "tools/TrendLineRegression.h"

#include "SubFrame.h"
#include "XAxis.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

CTrendLineLRL::CTrendLineLRL() { m_nObjType = 717; }
CTrendLineLRL::~CTrendLineLRL() = default;
CTrendLineBase* CTrendLineLRL::Clone() { return InitClone(new CTrendLineLRL); }

CTrendLineStdDevChannel::CTrendLineStdDevChannel() { m_nObjType = 718; }
CTrendLineBase* CTrendLineStdDevChannel::Clone() { return InitClone(new CTrendLineStdDevChannel); }
CTrendLineStdErrChannel::CTrendLineStdErrChannel() { m_nObjType = 726; }
CTrendLineBase* CTrendLineStdErrChannel::Clone() { return InitClone(new CTrendLineStdErrChannel); }
CTrendLineRaffChannel::CTrendLineRaffChannel() { m_nObjType = 727; }
CTrendLineBase* CTrendLineRaffChannel::Clone() { return InitClone(new CTrendLineRaffChannel); }

bool CTrendLineLRL::Fit(Lines& out) {
  CDataSet* data = GetDataSet();
  if (!m_pFrame || !m_pYAxis || !data) return false;
  const int span = m_pXAxis->GetRightSpan();
  const BarRange range = ClampBarRange(m_dStartIdx, m_dEndIdx, span, m_pXAxis->GetTotalCnt());
  out.xLo = m_pFrame->GetXPos(m_pXAxis, range.lo);
  out.xHi = m_pFrame->GetXPos(m_pXAxis, range.hi);
  const RegressionFit fit = FitRegression(*data, range, span, GetChannel());
  // With nothing to fit, the result is still true but holds no lines, so the range ends can be
  // drawn and grabbed all the same.
  if (fit.n == 0) return true;
  // The lines end at the last fitted bar, which need not be the end of the range.
  const int xEnd = m_pFrame->GetXPos(m_pXAxis, fit.hi);
  auto line = [&](double offset) {
    out.lines.push_back({CPoint(out.xLo, m_pFrame->GetYPos(m_pYAxis, fit.vLo + offset)),
                         CPoint(xEnd, m_pFrame->GetYPos(m_pYAxis, fit.vHi + offset))});
  };
  line(0.0);
  if (GetChannel() == Channel::None) return true;
  // With 100 at the low end and a width of 2, the channel lines start at 102 and 98.
  line(fit.width);
  line(-fit.width);
  return true;
}

void CTrendLineLRL::DrawAll(CDC* dc, int mode) {
  Lines fitted;
  if (!Fit(fitted)) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  for (const ToolSegment& s : fitted.lines) Segment(dc, s.a, s.b);
  if (mode == TL_DRAW_NORMAL) return;
  for (int x : {fitted.xLo, fitted.xHi}) Segment(dc, CPoint(x, g.top), CPoint(x, g.bottom));
}

int CTrendLineLRL::HitTest(int x, int y) {
  const CPoint pt(x, y);
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pFrame || !m_pFrame->GetGraphRect().PtInRect(pt)) return 0;
  Lines fitted;
  if (!Fit(fitted)) return 0;
  // The range ends are grabbed over the whole height: the lower index is the newer bar.
  const bool startIsLo = RoundIdx(m_dStartIdx) < RoundIdx(m_dEndIdx);
  // Anchors may be set in either order: with start 20 and end 5, startIsLo is false and xLo
  // belongs to the end. When both columns are in reach, xLo wins.
  if (std::abs(fitted.xLo - pt.x) < 3) return m_nHitPart = startIsLo ? TL_HIT_START : TL_HIT_END;
  if (std::abs(fitted.xHi - pt.x) < 3) return m_nHitPart = startIsLo ? TL_HIT_END : TL_HIT_START;
  for (const ToolSegment& s : fitted.lines)
    if (OnSegment(s.a, s.b, pt)) return m_nHitPart = TL_HIT_BODY;
  return 0;
}
