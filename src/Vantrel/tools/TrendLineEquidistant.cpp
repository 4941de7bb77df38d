/*
 * A channel tool: a main line between two anchors and a parallel line at a distance kept as a
 * value, m_dDiff. Drawing and hit testing both get the second line from Parallel, and dragging
 * that line changes m_dDiff alone. m_bDiffSet records that a distance exists, whether from the
 * first hit test in reach, a clone or a file.
 */
#include "tools/TrendLineEquidistant.h"

#include "ChartFunc.h"
#include "SubFrame.h"
#include "platform/file.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

namespace {

constexpr int kTpParallel = 4;
// A new channel's parallel line stands this many pixels above the main line.
constexpr int kFirstWidth = 20;

}  // namespace

CTrendLineEquidistant::CTrendLineEquidistant() {
  m_nObjType = 728;
  m_dStartIdx = m_dStartVal = m_dEndIdx = m_dEndVal = -1.0;
}
CTrendLineEquidistant::~CTrendLineEquidistant() = default;

CTrendLineBase* CTrendLineEquidistant::Clone() {
  auto* copy = new CTrendLineEquidistant;
  copy->m_dDiff = m_dDiff;
  copy->m_bDiffSet = m_bDiffSet;
  return InitClone(copy);
}

void CTrendLineEquidistant::Parallel(CPoint p1, CPoint p2, CPoint& a, CPoint& b) {
  // The value distance is applied at the start anchor and the resulting pixel offset is reused at
  // the end, so the lines stay parallel on screen even on an uneven scale. With p1.y = 200, y3 =
  // 180 and p2.y = 150, the second end lies at 130.
  const int y3 = m_pFrame->GetYPos(m_pYAxis, m_dStartVal + m_dDiff);
  a = CPoint(p1.x, y3);
  b = CPoint(p2.x, p2.y + y3 - p1.y);
}

void CTrendLineEquidistant::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  CPoint a, b;
  Parallel(p1, p2, a, b);
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Segment(dc, p1, p2);
  Segment(dc, a, b);
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineEquidistant::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt)) return 0;
  if (!m_bDiffSet) {
    // The value difference between pixel rows 0 and 20 gives the default width at the axis's
    // present scale.
    m_dDiff = m_pFrame->GetVal(m_pYAxis, 0) - m_pFrame->GetVal(m_pYAxis, kFirstWidth);
    m_bDiffSet = 1;
  }
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  // The assignment is intended: handles are tried first, because they lie on the main line.
  if ((m_nHitPart = AnchorHandleHit(p1, p2, pt, GrabTolerance()))) return 1;
  CPoint a, b;
  Parallel(p1, p2, a, b);
  if (OnSegment(p1, p2, pt)) m_nHitPart = TL_HIT_BODY;
  else if (OnSegment(a, b, pt)) m_nHitPart = kTpParallel;
  return m_nHitPart;
}

void CTrendLineEquidistant::DragTo(const CPoint& pt) {
  if (!m_pFrame) return;
  switch (m_nHitPart) {
    case TL_HIT_START: SetStartPos(m_pFrame->GetDIdx(m_pXAxis, pt.x), m_pFrame->GetVal(m_pYAxis, pt.y)); break;
    case TL_HIT_END: SetEndPos(m_pFrame->GetDIdx(m_pXAxis, pt.x), m_pFrame->GetVal(m_pYAxis, pt.y)); break;
    case TL_HIT_BODY: MoveBy(m_pFrame, m_ptLast, pt); break;
    case kTpParallel:
      m_dDiff += m_pFrame->GetVal(m_pYAxis, pt.y) - m_pFrame->GetVal(m_pYAxis, m_ptLast.y);
      break;
    default: break;
  }
}

void CTrendLineEquidistant::WriteDataExtra(CFile& file, int indent) {
  CTrendLineBase::WriteDataExtra(file, indent);
  WriteString(file, CString::Formatted("<DIFF>%.10lf</DIFF>\n", m_dDiff), indent + 1);
}

int CTrendLineEquidistant::ReadDataHook(orvex::XmlNode node) {
  if (node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase("DIFF") == 0) {
    m_dDiff = StrToDouble(node.GetText().c_str());
    // Keeps the next hit test from replacing the distance just read with the default.
    m_bDiffSet = 1;
    return 1;
  }
  return CTrendLineBase::ReadDataHook(node);
}
