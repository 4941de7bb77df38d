#include "graphs/GraphBaseLine.h"

#include <algorithm>
#include <iterator>

#include "ChartFunc.h"
#include "ColorRes.h"
#include "IScript.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

bool HasValue(const CSeries& series) { return !series.IsEmpty(); }

// Legends of these kinds are for the form designer only.
bool RunTime(CGraphBase* graph) {
  CShChart* chart = graph->GetChart();
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IScript* script = form ? form->GetScript() : nullptr;
  return script && script->IsInitialized();
}

// The Y-axis area a post goes into, by the axis's side, from the pane's top to its bottom.
CRect PostArea(CGraphBase* graph, CYAxis* axis) {
  CSubFrame* frame = graph->GetFrame();
  if (!frame) return CRect();
  CRect area = axis->GetAlign() == YALIGN_LEFT ? frame->GetLeftAxisRect() : frame->GetRightAxisRect();
  area.top = frame->GetGraphRect().top;
  area.bottom = frame->GetGraphRect().bottom;
  return area;
}

// A post is drawn only strictly inside the pane.
bool InsidePane(CGraphBase* graph, int y) {
  CSubFrame* frame = graph->GetFrame();
  return frame && y > frame->GetRect().top && y < frame->GetRect().bottom;
}

COLORREF SheetBack(CGraphBase* graph) {
  CSheet* sheet = graph->GetSheet();
  return sheet ? sheet->GetBgColor() : RGB(255, 255, 255);
}

// The pen, brush and colours of a value post in `colour` (text in the sheet's background), put
// back at the end of the scope. The outline is solid whatever the line's style: the gaps of a
// dashed one would show the axis through the post's edges.
class CPostStyle {
 public:
  CPostStyle(CDC* dc, CGraphBase* graph, const CGraphLineProp& line, bool focused, COLORREF colour)
      : m_dc(dc), m_pen(PS_SOLID, line.m_nLineWidth + (focused ? 1 : 0), colour), m_brush(colour) {
    m_oldPen = dc->SelectObject(&m_pen);
    m_oldBrush = dc->SelectObject(&m_brush);
    m_oldBack = dc->SetBkColor(colour);
    m_oldText = dc->SetTextColor(SheetBack(graph));
  }
  ~CPostStyle() {
    m_dc->SetTextColor(m_oldText);
    m_dc->SetBkColor(m_oldBack);
    m_dc->SelectObject(m_oldBrush);
    m_dc->SelectObject(m_oldPen);
  }
  CPostStyle(const CPostStyle&) = delete;
  CPostStyle& operator=(const CPostStyle&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  COLORREF m_oldBack = 0, m_oldText = 0;
};

// The box of a post of `rows` lines at value v, when the graph draws it.
void AddPost(CDC* dc, CGraphBase* graph, CYAxis* axis, double v, int rows, std::vector<CRect>& posts) {
  if (!dc || !axis || !axis->IsVisible() || IsNoData(v)) return;
  const int y = axis->GetPos(graph->GetRect(), v);
  if (!InsidePane(graph, y)) return;
  posts.push_back(CYAxis::GetPostRect(PostArea(graph, axis), CSize(0, dc->GetTextExtent("0").cy * rows), y, axis->GetAlign()));
}

// The row of a horizontal line at value v across the graph and its post on the Y axis.
void AddRow(CGraphBase* graph, CYAxis* axis, double v, std::vector<CRect>& marks) {
  if (!axis || IsNoData(v)) return;
  const CRect r = graph->GetRect();
  const int y = axis->GetPos(r, v);
  CRect row(r.left, y - 6, r.right + 1, y + 6);
  if (CSubFrame* frame = graph->GetFrame()) row.right = frame->GetRect().right;
  marks.push_back(row);
}

// The bar a change is measured against, by the chart's period and its units per bar ("1 d",
// "5 min", "10 ticks"); empty while the period is not known.
CString BarBasis(const CXAxis* axis) {
  static const char* const kUnits[] = {"mo", "wk", "d", "h", "min", "ticks"};
  const int term = axis ? axis->GetTermType() : -1;
  if (term < 0 || term >= static_cast<int>(std::size(kUnits))) return CString();
  const int count = std::max(1, axis->GetTickUnit());
  if (term == 5 && count == 1) return "1 tick";
  return CString::Formatted("%d %s", count, kUnits[term]);
}

int Lines(const CString& text) {
  return text.IsEmpty() ? 0 : 1 + static_cast<int>(std::count(text.str().begin(), text.str().end(), '\n'));
}

}  // namespace

// ---------------------------------------------------------------- base lines

CGraphBaseLine::CGraphBaseLine() {
  m_nObjType = GRAPH_BASELINE;
  m_nZOrder = 2;
}

void CGraphBaseLine::Draw(CDC* dc) {
  if (!dc || !m_pYAxis) return;
  const int oldMode = dc->SetBkMode(OPAQUE);
  const CRect r = GetRect();
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize() && i < kResults; ++i) {
    const CGraphLineProp& line = m_PropData.m_arrSubGraph[i];
    const CSeries& series = m_arrResult[i];
    if (!HasValue(series)) continue;
    const double v = series[series.GetSize() - 1];
    if (IsNoData(v)) continue;
    const bool focused = IsFocused() != 0;
    CPen pen(line.m_nLineType, line.m_nLineWidth + (focused ? 1 : 0),
             focused ? DarkenColor(line.m_clrColor1) : static_cast<COLORREF>(line.m_clrColor1));
    CPen* oldPen = dc->SelectObject(&pen);
    const int y = m_pYAxis->GetPos(r, v);
    dc->MoveTo(r.left, y);
    dc->LineTo(r.right, y);
    dc->SelectObject(oldPen);
  }
  dc->SetBkMode(oldMode);
}

void CGraphBaseLine::DrawAxisPost(CDC* dc) {
  if (!dc || !m_pYAxis) return;
  const CRect r = GetRect();
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize() && i < kResults; ++i) {
    const CGraphLineProp& line = m_PropData.m_arrSubGraph[i];
    const CSeries& series = m_arrResult[i];
    if (!HasValue(series)) continue;
    const bool focused = IsFocused() != 0;
    const COLORREF colour = focused ? DarkenColor(line.m_clrColor1) : static_cast<COLORREF>(line.m_clrColor1);
    const CPostStyle style(dc, this, line, focused, colour);
    const double v = series[series.GetSize() - 1];
    const int y = m_pYAxis->GetPos(r, v);
    if (m_pYAxis->IsVisible() && InsidePane(this, y))
      CYAxis::DrawScalePost(dc, y, m_pYAxis->GetFormattedStr(v), PostArea(this, m_pYAxis), m_pYAxis->GetAlign(), colour);
  }
}

int CGraphBaseLine::GetMinMax(double& minimum, double& maximum) {
  bool any = false;
  for (const CSeries& series : m_arrResult) {
    if (series.IsEmpty()) continue;
    const double v = series[series.GetSize() - 1];
    if (IsNoData(v)) continue;
    if (!any || v < minimum) minimum = v;
    if (!any || v > maximum) maximum = v;
    any = true;
  }
  return any ? 1 : 0;
}

int CGraphBaseLine::GetAxisPostWidth(CDC* dc) {
  if (!m_pYAxis) return 0;
  int width = 0;
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize() && i < kResults; ++i) {
    const CSeries& series = m_arrResult[i];
    if (HasValue(series))
      width = std::max(width, CYAxis::GetPostWidth(dc, m_pYAxis->GetFormattedStr(series[series.GetSize() - 1])));
  }
  return width;
}

void CGraphBaseLine::GetAxisPostRects(CDC* dc, std::vector<CRect>& posts) {
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize() && i < kResults; ++i) {
    const CSeries& series = m_arrResult[i];
    if (HasValue(series)) AddPost(dc, this, m_pYAxis, series[series.GetSize() - 1], 1, posts);
  }
}

void CGraphBaseLine::GetRepaintMarks(std::vector<CRect>& marks) {
  CGraphBase::GetRepaintMarks(marks);
  for (const CSeries& series : m_arrResult)
    if (!series.IsEmpty()) AddRow(this, m_pYAxis, series[series.GetSize() - 1], marks);
}

int CGraphBaseLine::DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode) {
  return RunTime(this) ? 0 : CGraphBase::DrawRemark(dc, x, y, extent, mode);
}

// ---------------------------------------------------------------- current price

CGraphCurPrice::CGraphCurPrice() {
  m_nObjType = GRAPH_CURPRICE;
  m_nZOrder = 2;
}

COLORREF CGraphCurPrice::ChangeColour() const {
  CColorRes colour;
  int id = 1;
  if (!m_arrResult[1].IsEmpty() && !IsNoData(m_arrResult[1][0])) {
    if (m_arrResult[1][0] < 0) id = 20;
    else if (m_arrResult[1][0] > 0) id = 19;
  }
  return colour.FromID(id).GetColor();
}

void CGraphCurPrice::Draw(CDC* dc) {
  if (!dc || !m_pYAxis || m_PropData.m_arrSubGraph.IsEmpty()) return;
  const CGraphLineProp& line = m_PropData.m_arrSubGraph[0];
  const bool focused = IsFocused() != 0;
  const COLORREF colour = focused ? DarkenColor(ChangeColour()) : ChangeColour();
  const int oldMode = dc->SetBkMode(OPAQUE);
  // The gaps of a broken line show the pane's background, whatever was drawn before the line.
  const COLORREF oldBk = dc->SetBkColor(m_pFrame ? m_pFrame->GetGraphBg() : RGB(255, 255, 255));
  CPen pen(line.m_nLineType, line.m_nLineWidth + (focused ? 1 : 0), colour);
  CPen* oldPen = dc->SelectObject(&pen);
  if (!m_arrResult[0].IsEmpty() && !IsNoData(m_arrResult[0][0])) {
    const CRect r = GetRect();
    const int y = m_pYAxis->GetPos(r, m_arrResult[0][0]);
    dc->MoveTo(r.left, y);
    dc->LineTo(r.right, y);
  }
  dc->SelectObject(oldPen);
  dc->SetBkColor(oldBk);
  dc->SetBkMode(oldMode);
}

CString CGraphCurPrice::PostText() const {
  if (!m_pYAxis || m_PropData.m_arrSubGraph.IsEmpty() || m_arrResult[1].IsEmpty() || m_arrResult[0].IsEmpty())
    return CString();
  return m_pYAxis->GetFormattedStr(m_arrResult[0][0]) + "\n" + CString::Formatted("%0.2f %%", m_arrResult[1][0]) +
         BasisLine();
}

CString CGraphCurPrice::BasisLine() const {
  // A line of its own: after the change it would widen the price column by half and narrow the
  // plot of every chart.
  const CString basis = BarBasis(m_pXAxis);
  return basis.IsEmpty() ? CString() : "\n(" + basis + ")";
}

int CGraphCurPrice::GetAxisPostWidth(CDC* dc) {
  const CString text = PostText();
  if (text.IsEmpty()) return 0;
  // Measured on the widest price of the axis's range and a change of two whole digits as well,
  // so that the column keeps its width while ticks move the price and its change.
  const CString range = m_pYAxis->GetFormattedStr(m_pYAxis->GetMaxValue()) + "\n" +
                        m_pYAxis->GetFormattedStr(m_pYAxis->GetMinValue()) + "\n-00.00 %" + BasisLine();
  return std::max(CYAxis::GetPostWidth(dc, text), CYAxis::GetPostWidth(dc, range));
}

void CGraphCurPrice::GetAxisPostRects(CDC* dc, std::vector<CRect>& posts) {
  const CString text = PostText();
  if (!text.IsEmpty()) AddPost(dc, this, m_pYAxis, m_arrResult[0][0], Lines(text), posts);
}

void CGraphCurPrice::DrawAxisPost(CDC* dc) {
  if (!dc || !m_pYAxis || m_PropData.m_arrSubGraph.IsEmpty() || m_arrResult[1].IsEmpty()) return;
  const CGraphLineProp& line = m_PropData.m_arrSubGraph[0];
  const bool focused = IsFocused() != 0;
  const COLORREF colour = focused ? DarkenColor(ChangeColour()) : ChangeColour();
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (!m_arrResult[0].IsEmpty()) {
    const CPostStyle style(dc, this, line, focused, colour);
    const int y = m_pYAxis->GetPos(GetRect(), m_arrResult[0][0]);
    if (m_pYAxis->IsVisible() && InsidePane(this, y))
      CYAxis::DrawScalePost(dc, y, PostText(), PostArea(this, m_pYAxis), m_pYAxis->GetAlign(), colour);
  }
  dc->SetBkMode(oldMode);
}

int CGraphCurPrice::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0 || !m_MinMax[0].m_pSeries) return 0;
  const int R = m_pXAxis->GetRightSpan();
  const BOOL found = m_MinMax[0].GetMinMax(m_pXAxis->GetShowStart() - R, m_pXAxis->GetShowEnd() - R, minimum, maximum,
                                           m_nMinIdx, m_nMaxIdx, TRUE);
  if (found) {
    m_dMinVal = minimum;
    m_dMaxVal = maximum;
  }
  return found;
}

void CGraphCurPrice::GetRepaintMarks(std::vector<CRect>& marks) {
  CGraphBase::GetRepaintMarks(marks);
  if (!m_arrResult[0].IsEmpty()) AddRow(this, m_pYAxis, m_arrResult[0][0], marks);
}

int CGraphCurPrice::DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode) {
  return RunTime(this) ? 0 : CGraphBase::DrawRemark(dc, x, y, extent, mode);
}
