/*
 * Keeps the point list of a many-point tool in step with its axis, and moves, saves and loads it.
 * Points() supplies the list; each override here lets CTrendLineBase handle its part first and
 * then treats the points.
 */
#include "tools/TrendLinePoints.h"

#include "SubFrame.h"
#include "XAxis.h"
#include "platform/file.h"
#include "platform/xmllinewriter.h"
#include "tools/ToolPoints.h"

using namespace vantrel;

namespace {

constexpr int kCloneOffset = 15;

}  // namespace

// Positions are resolved again only while a point is pending or the anchor waits.
int CTrendLinePoints::Update() {
  UpdateTermInfo();
  if (Points().AnyPending() || AnchorWaits()) RefreshPos();
  return 0;
}

void CTrendLinePoints::RefreshPos() {
  CTrendLineBase::RefreshPos();
  if (ResolvePending(*this, Points())) m_bPosValid = 1;
}

void CTrendLinePoints::RTUpdate(int full) {
  CTrendLineBase::RTUpdate(full);
  if (m_pXAxis) ShiftPoints(Points(), m_pXAxis->GetPendingNewBars());
}

// Shifts of other axes are left alone, since the points are indexed on m_pXAxis only.
void CTrendLinePoints::OnAxisShift(CXAxis* axis, int n) {
  CTrendLineBase::OnAxisShift(axis, n);
  if (axis && axis == m_pXAxis) ShiftPoints(Points(), axis->GetSpanChange(n));
}

BOOL CTrendLinePoints::MoveByKey(UINT key) { return MovePointsByKey(*this, Points(), key); }

// Moves by the difference between two converted positions, in index and value, so the stroke keeps
// its shape in those units.
void CTrendLinePoints::MovePointsTo(const CPoint& pt) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  MovePoints(Points(), m_pFrame->GetDIdx(m_pXAxis, pt.x) - m_pFrame->GetDIdx(m_pXAxis, m_ptLast.x),
             m_pFrame->GetVal(m_pYAxis, pt.y) - m_pFrame->GetVal(m_pYAxis, m_ptLast.y));
}

CPoint CTrendLinePoints::PointPt(const PointList& points, int i) {
  return PointPixel(m_pFrame, m_pXAxis, m_pYAxis, points, i);
}

void CTrendLinePoints::OffsetClone(CTrendLinePoints* copy) {
  MoveByPixels(copy->GetSubFrame(), m_pXAxis, m_pYAxis, copy->Points(), CPoint(kCloneOffset, kCloneOffset));
}

void CTrendLinePoints::WriteDataExtra(CFile& file, int indent) {
  CTrendLineBase::WriteDataExtra(file, indent);
  const PointList points = Points();
  for (int i = 0; i < points.Count(); ++i)
    WriteString(file, "<POSINFO>" + orvex::XmlEscapeText(PointPosText(*this, points, i).str()) + "</POSINFO>\n",
                indent + 1);
}

int CTrendLinePoints::ReadDataHook(orvex::XmlNode node) {
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("POSINFO") != 0)
    return CTrendLineBase::ReadDataHook(node);
  // The slot must exist before the text is read into it, hence Count() - 1. The element yields 1
  // even if no point is added.
  if (!AddReadPoint()) return 1;
  const PointList points = Points();
  if (ReadPoint(*this, points, points.Count() - 1, node.GetText())) m_bPosValid = 1;
  return 1;
}
