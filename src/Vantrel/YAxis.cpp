#include "YAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "ShChart.h"
#include "Sheet.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;
using vantrel::ToInt;

CYAxis::CYAxis() {
  m_clrLine.FromID(29);
  m_clrText.FromID(30);
  SetName("YAXIS");
  InitProperty();
}

CYAxis::~CYAxis() = default;

void CYAxis::InitProperty() {
  AppendProperty(PROP_INT, "ALIGN", CString::Formatted("%d", m_nAlign), &CYAxis::SetPropAlign);
  AppendProperty(PROP_INT, "SCALETYPE", &CYAxis::GetPropScaleType, &CYAxis::SetPropScaleType);
  AppendProperty(PROP_SWITCH, "INVERSION", &CYAxis::GetPropInversion, &CYAxis::SetPropInversion);
  AppendProperty(PROP_SWITCH, "APPLYLOG", &CYAxis::GetPropApplyLog, &CYAxis::SetPropApplyLog);
  AppendProperty(PROP_SWITCH, "GRID", &CYAxis::GetPropGrid, &CYAxis::SetPropGrid);
  AppendProperty(PROP_INT, "LINETYPE", &CYAxis::GetPropLineType, &CYAxis::SetPropLineType);
  AppendProperty(PROP_COLOR, "LINECOLOR", &CYAxis::GetPropLineColor, &CYAxis::SetPropLineColor);
  AppendProperty(PROP_INT, "LINEWIDTH", &CYAxis::GetPropLineWidth, &CYAxis::SetPropLineWidth);
  AppendProperty(PROP_COLOR, "TEXTCOLOR", &CYAxis::GetPropTextColor, &CYAxis::SetPropTextColor);
}

void CYAxis::Init() {
  m_dMin = 0;
  m_dMax = 0;
  m_dDivisor = 1.0;
  m_strSuffix.Empty();
}

void CYAxis::UpdateAxis(double minimum, double maximum) {
  // A range that cannot be drawn leaves the last one that could.
  if (m_nRangeType == 1 || !std::isfinite(minimum) || !std::isfinite(maximum)) return;
  m_dMin = minimum;
  m_dMax = maximum;
  const int digits = CString::Formatted("%.0lf", std::fabs((minimum + maximum) / 2)).GetLength();
  if (digits < 7) {
    m_dDivisor = 1.0;
    m_strSuffix.Empty();
  } else if (digits < 10) {
    m_dDivisor = 1000.0;
    m_strSuffix = " K";
  } else {
    m_dDivisor = 1000000.0;
    m_strSuffix = " M";
  }
  if (m_bApplyLog) UpdateLogMinMax();
}

void CYAxis::UpdateLogMinMax() {
  if (m_dMin > 0) {
    m_dLogMin = std::log10(m_dMin);
    m_dLogMax = std::log10(m_dMax);
  } else {
    SetPropA("APPLYLOG", "0");
  }
}

void CYAxis::CopyScaleProp(CYAxis* other) {
  if (!other || other == this) return;
  for (const char* name : {"GRID", "LINETYPE", "LINECOLOR", "LINEWIDTH", "TEXTCOLOR"}) SetPropA(name, other->GetPropA(name));
}

void CYAxis::CopyProperty(CYAxis* other) {
  if (!other || other == this) return;
  SetPropA("ALIGN", CString::Formatted("%d", other->m_nAlign));
  m_dPriceUnit = other->m_dPriceUnit;
  m_nScaleType = other->m_nScaleType;
  CopyScaleProp(other);
}

void CYAxis::SetPropAlign(const CString& text) { m_nAlign = ToInt(text); }
CString CYAxis::GetPropScaleType() { return CString::Formatted("%d", m_nScaleType); }
void CYAxis::SetPropScaleType(const CString& text) { m_nScaleType = ToInt(text); }
CString CYAxis::GetPropInversion() { return CString::Formatted("%d", m_bInversion); }
void CYAxis::SetPropInversion(const CString& text) { m_bInversion = ToInt(text); }
CString CYAxis::GetPropApplyLog() { return CString::Formatted("%d", m_bApplyLog); }

void CYAxis::SetPropApplyLog(const CString& text) {
  m_bApplyLog = ToInt(text);
  // Before any range is known (a chart being read from its form) the switch waits for the first
  // range: checking 0 now would turn every saved logarithmic axis back to linear.
  if (m_bApplyLog && (m_dMin != 0 || m_dMax != 0)) UpdateLogMinMax();
}

CString CYAxis::GetPropGrid() { return CString::Formatted("%d", m_bGrid); }
void CYAxis::SetPropGrid(const CString& text) { m_bGrid = ToInt(text); }
CString CYAxis::GetPropLineType() { return CString::Formatted("%d", m_nLineType); }
void CYAxis::SetPropLineType(const CString& text) { m_nLineType = ToInt(text); }
CString CYAxis::GetPropLineColor() { return m_clrLine.ToPropertyString(); }
void CYAxis::SetPropLineColor(const CString& text) { m_clrLine.FromString(text); }
CString CYAxis::GetPropLineWidth() { return CString::Formatted("%d", m_nLineWidth); }
void CYAxis::SetPropLineWidth(const CString& text) { m_nLineWidth = ToInt(text); }
CString CYAxis::GetPropTextColor() { return m_clrText.ToPropertyString(); }
void CYAxis::SetPropTextColor(const CString& text) { m_clrText.FromString(text); }

void CYAxis::SetPropRangeType(const CString& text) { m_nRangeType = ToInt(text); }

int CYAxis::Update() {
  if (m_arrGraph.IsEmpty()) return 0;
  if (CFormInterface* request = m_arrGraph[0]->GetRequest()) m_dPriceUnit = request->GetPriceUnit();
  return 0;
}

// ---- mapping ----

double CYAxis::GetFact(double height) const {
  const double lo = m_bApplyLog ? m_dLogMin : m_dMin, hi = m_bApplyLog ? m_dLogMax : m_dMax;
  return hi == lo ? 0.0 : height / (hi - lo);
}

int CYAxis::GetPos(int bottom, double fact, double value) const {
  if (!m_bApplyLog) return vantrel::LinearRow(bottom, fact, m_bInversion ? m_dMax : m_dMin, value, m_bInversion != 0);
  return vantrel::LinearRow(bottom, fact, m_bInversion ? m_dLogMax : m_dLogMin, value == 0 ? 1 : std::log10(value),
                            m_bInversion != 0);
}

int CYAxis::GetPos(const CRect& r, double value) const { return GetPos(r.bottom, GetFact(r.bottom - r.top), value); }

double CYAxis::GetVal(const CRect& r, int y) const {
  const double fact = GetFact(r.bottom - r.top);
  // An empty range has one value for every row.
  const double d = fact == 0 ? 0 : (r.bottom - y) / fact;
  const double lo = m_bApplyLog ? m_dLogMin : m_dMin, hi = m_bApplyLog ? m_dLogMax : m_dMax;
  const double v = m_bInversion ? hi - d : lo + d;
  return m_bApplyLog ? std::pow(10.0, v) : v;
}

// ---- formatting ----

CString CYAxis::GetFormattedStr(double value) const {
  return FormatValueByUnit(value, m_nScaleType == 3 ? m_dPriceUnit : 1.0);
}

CString CYAxis::GetFormattedStrShort(double value) const {
  if (IsNoData(value)) return CString();
  if (m_nScaleType == 3 && m_dDivisor <= 1) return GetFormattedStr(value);
  if (m_dDivisor <= std::fabs(value)) return FormatThousands(Cut(value / m_dDivisor)) + m_strSuffix;
  return FormatThousands(Cut(value));
}

double CYAxis::GetFormattedValue(double value) const {
  const int decimals = (m_dPriceUnit < 1 ? 1 : 0) - (m_dPriceUnit > 0 ? Cut(std::log10(m_dPriceUnit)) : 0);
  return std::strtod(CString::Formatted("%.*f", std::clamp(decimals, 0, 10), value), nullptr);
}

// ---- the column ----

namespace {

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

long long CYAxis::FinerStep(long long step, long long low, long long high) {
  // A short pane asks for few labels, and the step that gives them may hold only one multiple in
  // the range ("0" alone on a volume scale): the next finer step of 1, 2 and 5 then, until two
  // labels show.
  while (step > 1 && FloorDiv(high, step) - FloorDiv(low - 1, step) < 2) {
    long long p = 1;
    while (p * 10 <= step) p *= 10;
    const long long lead = step / p;
    if (lead == 1 && p == 1) break;
    step = lead == 5 ? 2 * p : lead == 2 ? p : p / 2;
  }
  return step;
}

void CYAxis::CalcRect() {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  CDC* dc = chart && chart->m_hWnd ? chart->GetMemDC() : nullptr;
  if (!dc) return;
  CFont* font = chart->GetFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const int high = dc->GetTextExtent(GetFormattedStrShort(m_dMax)).cx;
  const int low = dc->GetTextExtent(GetFormattedStrShort(m_dMin)).cx;
  // The value posts of the graphs on this axis (the current price and its change) show whole too.
  int posts = 0;
  for (int g = 0; g < GetGraphCnt(); ++g)
    if (CGraphBase* graph = GetGraph(g); graph && graph->GetYAxis() == this)
      posts = std::max(posts, graph->GetAxisPostWidth(dc));
  if (old) dc->SelectObject(old);
  SetWidth(std::max(high >= low ? high + 16 : m_dMin >= 0 ? low + 16 : low + 20, posts));
}

void CYAxis::Draw(CDC* dc, const CRect& a, const CRect& frame, int flag) { Draw(dc, a, a, frame, flag); }

void CYAxis::Draw(CDC* dc, const CRect& a, const CRect& labelArea, const CRect& frame, int flag,
                  const std::vector<CRect>& posts) {
  if (!dc || m_dPriceUnit <= 0 || !std::isfinite(m_dMin) || !std::isfinite(m_dMax)) return;
  long long scale = static_cast<long long>(1 / m_dPriceUnit + 0.5);
  if (scale <= 0) return;
  // The labels are counted in whole price units; a range too wide for that counts coarser.
  const double widest = std::max(std::fabs(m_dMin), std::fabs(m_dMax));
  while (scale > 1 && widest * static_cast<double>(scale) > 1e18) scale /= 10;
  if (widest * static_cast<double>(scale) > 1e18) return;
  const double fact = GetFact(a.bottom - a.top);
  long long H = static_cast<long long>(scale * m_dMax + 0.00001);
  long long L = static_cast<long long>(scale * m_dMin + 0.00001);
  if (m_dMax < 0) --H;
  if (m_dMin < 0) --L;
  const int h = dc->GetTextExtent("0").cy;
  const int count = std::max(2, (a.bottom - a.top) / (h + 14));
  const long long rough = (H - L) / count;
  const int digits = CString::Formatted("%.0lf", static_cast<double>(rough)).GetLength();
  long long p = 1;
  for (int i = 1; i < digits; ++i) p *= 10;
  const long long step = FinerStep(rough <= p ? p : 2 * p >= rough ? 2 * p : 5 * p >= rough ? 5 * p : 10 * p, L, H);
  const long long steps = std::max<long long>(1, (H - L) / step);
  CPen pen(m_nLineType, m_nLineWidth, m_clrLine);
  const COLORREF oldText = dc->SetTextColor(m_clrText);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const long long inc = static_cast<long long>(m_dIncUnit);
  CLabelBoxes labels(labelArea);
  for (const CRect& post : posts) labels.Keep(post);
  long long v = (L / step) * step;
  for (long long i = 0; i < steps + 2; ++i, v += step) {
    if (v > H) break;
    if (v < L) continue;
    if (m_nScaleType == 1 && inc != 0 && v % inc != 0) continue;
    const double value = static_cast<double>(v) / scale;
    const int y = GetPos(a.bottom, fact, value);
    if (y < a.top || y > a.bottom) continue;
    const CString text = GetFormattedStrShort(value);
    const CSize size = dc->GetTextExtent(text);
    CRect box;
    if (m_nAlign == YALIGN_LEFT) {
      box = CRect(a.right - 5 - size.cx, y - size.cy / 2, a.right - 5, y - size.cy / 2 + size.cy);
      dc->MoveTo(a.right, y);
      dc->LineTo(a.right - 4, y);
    } else {
      box = CRect(a.left + 5, y - size.cy / 2, a.left + 5 + size.cx, y - size.cy / 2 + size.cy);
      dc->MoveTo(a.left, y);
      dc->LineTo(a.left + 4, y);
    }
    if (flag && m_bGrid) {
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(frame.left, y);
      dc->LineTo(frame.right, y);
      dc->SelectObject(old);
    }
    // A label at the column's end stays inside it, a little off its tick.
    if (box.bottom > labelArea.bottom) box.OffsetRect(0, labelArea.bottom - box.bottom);
    if (box.top < labelArea.top) box.OffsetRect(0, labelArea.top - box.top);
    if (labels.Take(box)) TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, size.cy);
  }
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
}

CRect CYAxis::GetPostRect(const CRect& a, CSize size, int y, int) {
  // Its full height: an odd number of pixels halved twice would lose the last one.
  CRect box(a.left, y - size.cy / 2, a.right - 1, y - size.cy / 2 + size.cy);
  // A post near the column's end stays inside it, its point still at y.
  if (box.bottom > a.bottom) box.OffsetRect(0, a.bottom - box.bottom);
  if (box.top < a.top) box.OffsetRect(0, a.top - box.top);
  return box;
}

int CYAxis::GetPostWidth(CDC* dc, const CString& text) {
  if (!dc || text.IsEmpty()) return 0;
  CStringArray lines;
  SplitString("\n", text, &lines);
  int widest = 0;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) widest = std::max(widest, static_cast<int>(dc->GetTextExtent(lines[i]).cx));
  // The point towards the graph takes half a line's height; the fill keeps 4 pixels inside the
  // outline at the far side and the near side starts one pixel in.
  return widest + dc->GetTextExtent("0").cy / 2 + 6;
}

void CYAxis::DrawScalePost(CDC* dc, int y, const CString& text, const CRect& a, int align, COLORREF fill) {
  if (!dc) return;
  CStringArray lines;
  SplitString("\n", text, &lines);
  const int h = dc->GetTextExtent("0").cy;
  // The outline goes round every line, so none of its edges crosses a text; the point stays half
  // a line long and points at y.
  const int rows = static_cast<int>(std::max<INT_PTR>(lines.GetSize(), 1));
  const CRect box = GetPostRect(a, CSize(0, h * rows), y, align);
  const int half = h / 2, middle = std::clamp(y, box.top + half, std::max(box.top + half, box.bottom - half));
  if (align == YALIGN_LEFT) {
    const POINT shape[] = {{box.left, box.top},          {box.right - half, box.top}, {box.right, middle},
                           {box.right - half, box.bottom}, {box.left, box.bottom}};
    dc->Polygon(shape, 5);
    dc->FillSolidRect(CRect(a.left + 4, box.top + 4, box.right - half + 1, box.bottom - 2), fill);
  } else {
    const POINT shape[] = {{box.right, box.top},         {box.left + half, box.top}, {box.left, middle},
                           {box.left + half, box.bottom}, {box.right, box.bottom}};
    dc->Polygon(shape, 5);
    dc->FillSolidRect(CRect(box.left + half, box.top + 4, box.right - 3, box.bottom - 2), fill);
  }
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The fill takes the colour of what the post marks (a tool's line): the axis's text colour
  // gives way to black or white where it would not read on it.
  const COLORREF oldText = dc->SetTextColor(rastwick::ReadableOn(dc->GetTextColor(), fill));
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const int top = box.top + static_cast<int>(i) * h;
    if (align == YALIGN_LEFT) {
      dc->SetTextAlign(TA_RIGHT | TA_TOP);
      TextOutRight(dc, lines[i], box.left - half, top, box.right - half, top + h, h);
    } else {
      dc->SetTextAlign(TA_LEFT | TA_TOP);
      TextOutLeft(dc, lines[i], box.left + half, top, box.right + half, top + h, h);
    }
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
}
