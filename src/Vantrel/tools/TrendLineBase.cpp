// The model of a drawing tool: its properties and TRENDLINE element, attaching to a pane, the
// anchor position texts that tie it to the dates of its bars, and shifting and cloning.
#include "tools/TrendLineBase.h"

#include <algorithm>
#include <cstdio>

#include "ChartMath.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphBase.h"
#include "tools/ToolPoints.h"

namespace {

// Clone offset in pixels, right and down.
constexpr int kCloneOffset = 15;

int RoundedTime(const CSeries& times, INT_PTR k) {
  // An index outside the series gives 0, the same time FormatPos writes when there is no data set.
  return k >= 0 && k < times.GetSize() ? vantrel::Cut(times[k] + 0.5) : 0;
}

}  // namespace

CTrendLineBase::CTrendLineBase() {
  m_nObjType = SHOBJ_TRENDLINE;
  m_clrLine = RGB(255, 0, 0);
  m_clrFill = RGB(255, 255, 255);
  SetName("TRENDLINE");
  // A call made in a base constructor reaches this class's own InitProperty, so properties that a
  // derived tool adds are not appended here.
  InitProperty();
}

CTrendLineBase::~CTrendLineBase() = default;

void CTrendLineBase::InitProperty() {
  AppendProperty(PROP_TEXT, "TERMINFO", &CTrendLineBase::GetPropTermInfo, &CTrendLineBase::SetPropTermInfo);
  AppendProperty(PROP_TEXT, "STARTPOSINFO", &CTrendLineBase::GetPropStartPosInfo, &CTrendLineBase::SetPropStartPosInfo);
  AppendProperty(PROP_TEXT, "ENDPOSINFO", &CTrendLineBase::GetPropEndPosInfo, &CTrendLineBase::SetPropEndPosInfo);
  AppendProperty(PROP_INT, "LINEWIDTH", &CTrendLineBase::GetPropLineWidth, &CTrendLineBase::SetPropLineWidth);
  AppendProperty(PROP_COLOR, "LINECOLOR", &CTrendLineBase::GetPropLineColor, &CTrendLineBase::SetPropLineColor);
}

CString CTrendLineBase::GetPropertyOpenTag(int idx) {
  return CString::Formatted("<%s IDX='%d' LINETYPE='%d'>", GetName().c_str(), idx, GetObjType());
}

void CTrendLineBase::SetThick(int width) { m_nLineWidth = width; }
void CTrendLineBase::SetColor(COLORREF color) { m_clrLine = color; }

// ---- properties ----

CString CTrendLineBase::GetPropTermInfo() { return CString::Formatted("%d,%d", m_nTermType, m_nTermTick); }

void CTrendLineBase::SetPropTermInfo(const CString& text) {
  int numbers[2] = {0, 0};
  // Both numbers are needed; with fewer, the old pair stays whole.
  if (vantrel::ScanInts(text, numbers, 2) < 2) return;
  m_nTermType = numbers[0];
  m_nTermTick = numbers[1];
}

CString CTrendLineBase::GetPropStartPosInfo() { return AnchorText(0); }

void CTrendLineBase::SetPropStartPosInfo(const CString& text) { ReadAnchor(0, text); }

CString CTrendLineBase::GetPropEndPosInfo() { return AnchorText(1); }

void CTrendLineBase::SetPropEndPosInfo(const CString& text) { ReadAnchor(1, text); }

CString CTrendLineBase::AnchorText(int i) {
  CString text;
  WithAnchors([&](vantrel::PointList anchors) { text = vantrel::PointPosText(*this, anchors, i); });
  return text;
}

void CTrendLineBase::ReadAnchor(int i, const CString& text) {
  // Without an axis the text is dropped, not kept as waiting, so Attach has to come before the
  // positions are read.
  if (!m_pXAxis) return;
  WithAnchors([&](vantrel::PointList anchors) {
    // A failed read leaves m_bPosValid as it was, since the other anchor may already have set it.
    if (vantrel::ReadPoint(*this, anchors, i, text)) m_bPosValid = 1;
  });
}

// Start and end live in separate members, while PointList needs arrays, so they are copied in,
// handed to f and copied back. Whatever f writes straight to those members, for instance through
// SetStartPos, is overwritten by the copy back; it must change the list it is given.
void CTrendLineBase::WithAnchors(const std::function<void(vantrel::PointList)>& f) {
  double idx[2] = {m_dStartIdx, m_dEndIdx}, val[2] = {m_dStartVal, m_dEndVal};
  CString pending[2] = {m_strStartPos, m_strEndPos};
  f(vantrel::PointList{idx, val, pending});
  m_dStartIdx = idx[0];
  m_dEndIdx = idx[1];
  m_dStartVal = val[0];
  m_dEndVal = val[1];
  m_strStartPos = pending[0];
  m_strEndPos = pending[1];
}

CString CTrendLineBase::GetPropLineWidth() { return CString::Formatted("%d", m_nLineWidth); }

void CTrendLineBase::SetPropLineWidth(const CString& text) {
  const int width = vantrel::ToInt(text);
  // A width outside 0 to 6 is ignored and the old one stays.
  if (width >= 0 && width <= 6) m_nLineWidth = width;
}

// ---- binding ----

BOOL CTrendLineBase::Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame) {
  // The links are stored before the check, so a call with a null one still replaces them and
  // returns 0, leaving the chart and pane as they were. The pane itself may be null in a call that
  // succeeds.
  m_pSheet = sheet;
  m_pXAxis = xAxis;
  m_pYAxis = yAxis;
  if (!sheet || !xAxis || !yAxis) return 0;
  m_pChartWnd = sheet->GetChart();
  m_pFrame = frame;
  UpdateTermInfo();
  return 1;
}

CShChart* CTrendLineBase::GetChart() const { return m_pSheet ? m_pSheet->GetChart() : nullptr; }

CDataSet* CTrendLineBase::GetDataSet() const { return m_pXAxis ? m_pXAxis->GetDataSet() : nullptr; }

void CTrendLineBase::UpdateTermInfo() {
  if (!m_pXAxis) return;
  m_nTermType = m_pXAxis->GetTermType();
  m_nTermTick = m_pXAxis->GetTickUnit();
}

// Sharing either axis is enough, so a tool can count as being in several panes.
BOOL CTrendLineBase::IsInFrame(CSubFrame* frame) { return IsOnXAxis(frame) || IsOnYAxis(frame); }

BOOL CTrendLineBase::IsOnXAxis(CSubFrame* frame) { return frame && m_pXAxis && frame->GetXAxis() == m_pXAxis; }

BOOL CTrendLineBase::IsOnYAxis(CSubFrame* frame) {
  if (!m_pYAxis || !frame) return 0;
  if (frame->GetYAxis() == m_pYAxis) return 1;
  const int type = m_pYAxis->GetYAxisType();
  // Axes of types 1 and 2 also match by type: a pane with its own axis object still counts when
  // its first graph's axis has the same type. Other types match by identity alone.
  if (type != 1 && type != 2) return 0;
  if (frame->GetGraphCnt() == 0) return 0;
  CYAxis* first = frame->GetGraph(0)->GetYAxis();
  return first && first->GetYAxisType() == type;
}

// ---- anchors ----

void CTrendLineBase::SetAnchor(CPoint pt) { m_ptLast = pt; }

// An anchor set explicitly stands where it is put, whatever text it was waiting with.
void CTrendLineBase::SetStartPos(double idx, double val) {
  m_dStartIdx = idx;
  m_dStartVal = val;
  m_strStartPos.Empty();
}

void CTrendLineBase::SetEndPos(double idx, double val) {
  m_dEndIdx = idx;
  m_dEndVal = val;
  m_strEndPos.Empty();
}

CString CTrendLineBase::FormatPos(double idx, double val) {
  int date = 0, time = 0;
  double offset = 0.0;
  if (m_pXAxis) {
    const int rightSpan = m_pXAxis->GetRightSpan();
    // r counts from the first loaded bar, whereas the axis index also counts the right span. With
    // a total of 110 and spans of 5 on both sides there are 100 bars, and axis index 20 is bar 15.
    const int r = m_pXAxis->DIdxToIdx(idx) - rightSpan;
    const int bars = m_pXAxis->GetTotalCnt() - m_pXAxis->GetLeftSpan() - rightSpan;
    CDataSet* data = GetDataSet();
    const bool hasDates = data && !data->m_arrDate.IsEmpty();
    // Outside the loaded bars an anchor is written against the nearest end bar with its distance
    // from it as the offset, so it reads back to its place and keeps that distance when bars are
    // added on that side.
    const int k = std::clamp(r, 0, std::max(bars - 1, 0));
    date = hasDates ? std::max(m_pXAxis->GetDate(rightSpan + k), 0) : 0;
    // The time series is indexed by bar, without the right span that GetDate needs.
    time = data ? RoundedTime(data->m_arrTime, k) : 0;
    // Continuing with 100 bars and a right span of 5: for r of 102, k is 99 and the offset is
    // measured from axis index 104. In the other cases the axis supplies the offset.
    offset = r >= bars && bars > 0 ? idx - m_pXAxis->IdxToDIdx(rightSpan + k) : m_pXAxis->GetDIdxOffset(idx);
  }
  return CString::Formatted("%8d,%6d,%.10lf,%.10lf", date, time, offset, val);
}

BOOL CTrendLineBase::ParsePos(double& idx, double& val, const CString& text) {
  int date = 0, time = 0;
  double offset = 0.0, value = 0.0;
  if (!m_pXAxis || std::sscanf(text.c_str(), "%8d,%6d,%lf,%lf", &date, &time, &offset, &value) < 4) return 0;
  double found = 0.0;
  if (!m_pXAxis->GetDIdx(date, time, found)) return 0;
  // Reverses FormatPos: a bar found at 104 with an offset of 3 gives 107. Both outputs are written
  // only after the bar is found, so a failed call leaves the caller's numbers alone.
  idx = found + offset;
  val = value;
  return 1;
}

void CTrendLineBase::MakePosInfo() {
  // Both texts are taken before either is stored, so storing the start cannot influence the end.
  const CString start = GetPropStartPosInfo(), end = GetPropEndPosInfo();
  SetPropA("STARTPOSINFO", start);
  SetPropA("ENDPOSINFO", end);
}

void CTrendLineBase::ApplyPosInfo() { RefreshPos(); }

// Each anchor waits for its own bar: one resolving does not end the other's retries.
void CTrendLineBase::RefreshPos() {
  WithAnchors([&](vantrel::PointList anchors) {
    if (vantrel::ResolvePending(*this, anchors)) m_bPosValid = 1;
  });
}

int CTrendLineBase::Update() {
  UpdateTermInfo();
  // An anchor that has found its bar is not looked up again here; ShiftIdx keeps it in place as
  // the axis changes.
  if (AnchorWaits()) RefreshPos();
  return 0;
}

void CTrendLineBase::RTUpdate(int) {
  if (!m_pXAxis) return;
  ShiftIdx(m_pXAxis->GetPendingNewBars());
}

void CTrendLineBase::ShiftIdx(double d) {
  // A waiting anchor's index shifts as well, without lasting effect, since ParsePos replaces it
  // once the bar is found.
  m_dStartIdx += d;
  m_dEndIdx += d;
}

void CTrendLineBase::OnAxisShift(CXAxis* axis, int n) {
  // The null test matters for a tool without an axis, where a null argument would otherwise match
  // and be dereferenced.
  if (axis && axis == m_pXAxis) ShiftIdx(axis->GetSpanChange(n));
}

// ---- copies ----

BOOL CTrendLineBase::CopyAttr(CTrendLineBase* src) {
  // Carries the look, the pane and the placed flag, but no axes or anchors; InitClone supplies
  // those.
  if (!src) return 0;
  m_pFrame = src->m_pFrame;
  m_bPlaced = src->m_bPlaced;
  m_clrLine = src->m_clrLine;
  m_clrFill = src->m_clrFill;
  m_nPenStyle = src->m_nPenStyle;
  m_nLineWidth = src->m_nLineWidth;
  return 1;
}

CTrendLineBase* CTrendLineBase::InitClone(CTrendLineBase* copy) {
  if (!copy) return nullptr;
  // The sheet's first pane stands in when the tool has none, but only to convert pixels: the copy
  // is attached with m_pFrame as it is.
  CSubFrame* frame = m_pFrame ? m_pFrame : (m_pSheet && m_pSheet->GetFrameCnt() > 0 ? m_pSheet->GetFrame(0) : nullptr);
  copy->Attach(m_pSheet, m_pXAxis, m_pYAxis, m_pFrame);
  if (frame && m_pXAxis && m_pYAxis) {
    // The copy's waiting anchors take the offset into their texts.
    double idx[2] = {m_dStartIdx, m_dEndIdx}, val[2] = {m_dStartVal, m_dEndVal};
    CString pending[2] = {m_strStartPos, m_strEndPos};
    // Works on local arrays, so the original does not move. If both anchors are waiting,
    // MoveByPixels changes nothing and the copy gets the same texts.
    vantrel::MoveByPixels(frame, m_pXAxis, m_pYAxis, {idx, val, pending}, CPoint(kCloneOffset, kCloneOffset));
    copy->SetStartPos(idx[0], val[0]);
    copy->SetEndPos(idx[1], val[1]);
    // Has to follow SetStartPos and SetEndPos, which empty these texts; in the reverse order a
    // waiting anchor would lose its date.
    copy->m_strStartPos = pending[0];
    copy->m_strEndPos = pending[1];
  }
  copy->CopyAttr(this);
  return copy;
}

// The base tool has no copy, so callers must expect null; the arrow tools override this and pass a
// new object to InitClone.
CTrendLineBase* CTrendLineBase::Clone() { return nullptr; }

// Needs a pane and does not check for one. The pixel means something only once the start anchor
// has found its bar.
CPoint CTrendLineBase::StartPt(CSubFrame* frame) {
  return CPoint(frame->GetXPos(m_pXAxis, m_dStartIdx), frame->GetYPos(m_pYAxis, m_dStartVal));
}

CPoint CTrendLineBase::EndPt(CSubFrame* frame) {
  return CPoint(frame->GetXPos(m_pXAxis, m_dEndIdx), frame->GetYPos(m_pYAxis, m_dEndVal));
}
