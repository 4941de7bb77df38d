/*
 * Draws one column per entry of a name field, with a bar that rises above or drops below a zero
 * line by the matching entry of a value field, a scale at the left and the names running downwards
 * underneath. The two bindings are kept as text and resolved anew when a field is needed. Update
 * and Draw run LayoutNames and then LayoutValues, which fill the cached texts, the value range and
 * the rectangles. ValueRow, AxisTicks and the bar loop work from that state, so a layout must come
 * first; OnMouseMove picks its text from the same caches.
 */
#include "graphs/GraphIndustryUpDown.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "Field.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "YAxis.h"
#include "data/FormInterface.h"
#include "graphs/GraphDrawKit.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

CGraphIndustryUpDown::CGraphIndustryUpDown() {
  m_nObjType = GRAPH_INDUSTRYUPDOWN;
  AppendProperty(PROP_FIELD, "INDUSTRY_NAMEVAR", &CGraphIndustryUpDown::GetPropNameVar,
                 &CGraphIndustryUpDown::SetPropNameVar);
  AppendProperty(PROP_FIELD, "UPDOWNVAR", &CGraphIndustryUpDown::GetPropValueVar, &CGraphIndustryUpDown::SetPropValueVar);
}

// ---- the two fields ----

IField* CGraphIndustryUpDown::Resolve(const CString& text) {
  // The graph's own request comes first, then the sheet's first form interface. Null comes back
  // when neither exists or the text is empty, so callers test the result.
  CFormInterface* request = GetRequest();
  if (!request) {
    CSheet* sheet = GetSheet();
    request = sheet && sheet->GetFormInterfaceCnt() > 0 ? sheet->GetFormInterface(0) : nullptr;
  }
  return request && !text.IsEmpty() ? request->ResolveField(text) : nullptr;
}

IField* CGraphIndustryUpDown::NameField() { return Resolve(m_strNameVar); }
IField* CGraphIndustryUpDown::ValueField() { return Resolve(m_strValueVar); }

// A binding whose source is not on the form (yet) keeps its text, so saving loses nothing.
CString CGraphIndustryUpDown::GetPropNameVar() {
  IField* field = NameField();
  return field ? field->GetFieldFullName() : m_strNameVar;
}

void CGraphIndustryUpDown::SetPropNameVar(const CString& text) { m_strNameVar = text; }

CString CGraphIndustryUpDown::GetPropValueVar() {
  IField* field = ValueField();
  return field ? field->GetFieldFullName() : m_strValueVar;
}

void CGraphIndustryUpDown::SetPropValueVar(const CString& text) { m_strValueVar = text; }

void CGraphIndustryUpDown::UpdateProp() {
  CGraphBase::UpdateProp();
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  // A missing entry leaves its member as it was: a property set with one colour changes only the
  // rise colour.
  if (fill.GetSize() > 0) m_clrUp = fill[0].m_clrColor;
  if (fill.GetSize() > 1) m_clrDown = fill[1].m_clrColor;
  if (m_PropData.m_nArgCnt > 0) m_dValueFactor = m_PropData.m_dArg[0];
  if (m_PropData.m_nArgCnt > 1) m_dStepFactor = m_PropData.m_dArg[1];
}

// ---- layout ----

CString CGraphIndustryUpDown::VerticalText(const CString& text, int& count) {
  CString out;
  count = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    out += text[i];
    const bool lineFeed = text[i] == '\n';
    // The last byte of a character (a multi-byte character counts once).
    const bool ends = i + 1 == text.GetLength() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so a three-byte character is copied
    // whole before its break. "AB" ends as two lines with a count of 2.
    if (lineFeed || !ends) continue;
    out += '\n';
    ++count;
  }
  return out;
}

CString CGraphIndustryUpDown::ValueLabel(double value) const {
  return CString::Formatted("%.2f%%", value * m_dValueFactor);
}

void CGraphIndustryUpDown::LayoutNames(CDC* dc, IField* names) {
  m_nCount = static_cast<int>(names->GetCount());
  m_arrNames.RemoveAll();
  m_arrPlainNames.RemoveAll();
  int longest = 0;
  for (int i = 0; i < m_nCount; ++i) {
    int count = 0;
    m_arrPlainNames.Add(names->GetAtStr(i));
    m_arrNames.Add(VerticalText(names->GetAtStr(i), count));
    longest = std::max(longest, count);
  }
  // Heights come from the font selected in dc, so it has to be in place before the call. The
  // rectangles are built from the bottom upwards: a longest name of 4 characters at height 12
  // takes 4 * 12 + 8 = 56 rows, and plot and axis end where the names start.
  const int h = dc->GetTextExtent("0").cy;
  const CRect r = GetRect();
  m_rcNames.bottom = r.bottom - m_rcMargin.bottom;
  m_rcNames.top = m_rcNames.bottom - (longest * h + 8);
  m_rcPlot.bottom = m_rcNames.top;
  m_rcPlot.top = r.top + m_rcMargin.top;
  m_rcAxis.top = m_rcPlot.top;
  m_rcAxis.bottom = m_rcPlot.bottom;
}

void CGraphIndustryUpDown::LayoutValues(CDC* dc, IField* values) {
  m_arrValues.RemoveAll();
  for (long i = 0; i < values->GetCount(); ++i) m_arrValues.Add(values->GetAtDouble(static_cast<int>(i)));
  // Starting both at 0 keeps the zero line inside the plot: values of 1 and 3 give a range of 0 to
  // 3.
  m_dMin = m_dMax = 0;
  for (INT_PTR i = 0; i < m_arrValues.GetSize(); ++i) {
    // A NaN would spoil the row arithmetic; as 0 it gets no bar.
    if (std::isnan(m_arrValues[i])) m_arrValues[i] = 0;
    m_dMin = std::min(m_dMin, m_arrValues[i]);
    m_dMax = std::max(m_dMax, m_arrValues[i]);
  }
  const int w = std::max(dc->GetTextExtent(ValueLabel(m_dMin)).cx, dc->GetTextExtent(ValueLabel(m_dMax)).cx);
  const CRect r = GetRect();
  m_rcAxis.left = r.left + m_rcMargin.left;
  m_rcAxis.right = m_rcAxis.left + w + 4;
  m_rcPlot.left = m_rcNames.left = m_rcAxis.right;
  m_rcPlot.right = m_rcNames.right = r.right - m_rcMargin.right;
}

int CGraphIndustryUpDown::Update() {
  IField* names = NameField();
  IField* values = ValueField();
  // Set before the check for a device context, because Draw lays everything out itself and needs
  // only the two fields.
  m_bReady = names && values;
  CShChart* chart = GetChart();
  CDC* dc = chart ? chart->GetMemDC() : nullptr;
  if (!m_bReady || !dc) return FALSE;
  CFont* font = chart->GetFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  LayoutNames(dc, names);
  LayoutValues(dc, values);
  if (old) dc->SelectObject(old);
  return TRUE;
}

// ---- drawing ----

int CGraphIndustryUpDown::ValueRow(double value) const {
  // The lowest value lands 4 rows above the plot's bottom and the highest on its top. For a plot
  // from 10 to 214 and values from -2 to 3, one unit takes 200 / 5 = 40 rows, so 0 lies at 214 - 4
  // - 80 = 130.
  const double range = m_dMax - m_dMin;
  if (range == 0) return m_rcPlot.bottom - 4;
  return m_rcPlot.bottom - 4 - Cut((m_rcPlot.Height() - 4) / range * (value - m_dMin));
}

namespace {

// A scaled value as a whole number toward zero; values of a field beyond any rate stop at the
// limits, and what is not a number reads as 0.
long long Whole64(double v) {
  // std::clamp lets a NaN through, and casting a NaN or an out-of-range double to an integer is
  // undefined, so both are dealt with before the cast.
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 1.0e15;  // far beyond any rate, and steps of it stay within 64 bits
  return static_cast<long long>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

// Ticks are stepped in whole units of 1/k, so no rounding error builds up. With a step factor of
// 0.001, values from 0 to 0.035, an axis of 160 rows and text 12 high, k is 1000, hi 35, count 160
// / 16 = 10 and raw 3; step becomes 5 and the ticks run from 0 to 35.
std::vector<CGraphIndustryUpDown::Tick> CGraphIndustryUpDown::AxisTicks(int textHeight) const {
  std::vector<Tick> ticks;
  // A step factor of 0 or above 1 still steps by whole label units.
  const long long k = m_dStepFactor > 0 && m_dStepFactor <= 1 ? std::max(1LL, Whole64(1 / m_dStepFactor)) : 1;
  const long long hi = Whole64(k * m_dMax + 0.00001), lo = Whole64(k * m_dMin + 0.00001);
  const long long count = std::max(2, m_rcAxis.Height() / (textHeight + 4));
  const long long raw = (hi - lo) / count;
  long long m = 1;
  // m becomes the power of ten with as many digits as raw, and the step is 2, 5 or 10 times m,
  // whichever first reaches raw: 37 gives 50. Equal ends give raw 0 and still a step of 2, so the
  // divisions below are not by zero.
  for (long long digits = std::to_string(raw).size() - (raw < 0 ? 1 : 0); digits > 1; --digits) m *= 10;
  const long long step = 2 * m >= raw ? 2 * m : 5 * m >= raw ? 5 * m : 10 * m;
  // The division cuts toward zero, so a lowest of -19 with step 5 starts at -15, inside the range.
  long long value = lo / step * step;
  for (long long n = 0; n < (hi - lo) / step + 2 && value <= hi; ++n, value += step) {
    if (value < lo) continue;
    const double v = static_cast<double>(value) / k;
    ticks.push_back(Tick{value, ValueRow(v), ValueLabel(v)});
  }
  return ticks;
}

void CGraphIndustryUpDown::Draw(CDC* dc) {
  if (!dc || !m_bReady) return;
  IField* names = NameField();
  IField* values = ValueField();
  if (!names || !values) return;
  // The layout is repeated here so that positions follow the drawing context's font and the
  // fields' present content.
  LayoutNames(dc, names);
  LayoutValues(dc, values);
  CSheet* sheet = GetSheet();
  const COLORREF back = sheet ? sheet->GetBgColor() : RGB(255, 255, 255);
  const COLORREF graphBg = PaneBack();
  const CRect frame = m_pFrame ? m_pFrame->GetRect() : GetRect();
  dc->FillSolidRect(&frame, back);
  const CRect plotArea(m_rcPlot.left, frame.top + 2, m_rcPlot.right, m_rcPlot.bottom);
  dc->FillSolidRect(&plotArea, graphBg);
  vantrel::CKeepPenBrush keep(dc);
  CPen border(PS_SOLID, 2, m_pFrame ? m_pFrame->GetBorderColor() : RGB(128, 128, 128));
  keep.Use(&border, nullptr);
  DrawLine(dc, m_rcAxis.right - 1, m_rcAxis.top, m_rcAxis.right - 1, m_rcAxis.bottom);
  DrawLine(dc, m_rcNames.left, m_rcNames.top + 1, m_rcNames.right, m_rcNames.top + 1);
  // The value axis, in the Y axis's grid pen.
  CColorRes gridColour;
  gridColour.FromString(m_pYAxis ? m_pYAxis->GetPropLineColor() : CString("#C0C0C0"));
  CPen grid(m_pYAxis ? std::atoi(m_pYAxis->GetPropLineType()) : PS_DOT, m_pYAxis ? std::atoi(m_pYAxis->GetPropLineWidth()) : 1,
            gridColour);
  keep.Use(&grid, nullptr);
  const int h = dc->GetTextExtent("0").cy;
  // The scale and the names stand on the sheet's background, which follows the colour theme.
  const COLORREF oldText = dc->SetTextColor(rastwick::ReadableOn(RGB(0, 0, 0), back));
  const UINT labelAlign = dc->SetTextAlign(TA_RIGHT);
  for (const Tick& tick : AxisTicks(h)) {
    DrawLine(dc, m_rcPlot.left, tick.y, m_rcPlot.right, tick.y);
    TextOutRight(dc, tick.label, m_rcAxis.left, tick.y - h / 2, m_rcAxis.right - 4, tick.y + h / 2, h);
  }
  dc->SetTextAlign(labelAlign);
  // The range includes 0, so equal ends mean that there is no value other than 0. The scale is
  // already drawn; leaving here also avoids dividing by a count of 0.
  if (m_nCount == 0 || m_dMax == m_dMin) {
    dc->SetTextColor(oldText);
    return;
  }
  const int w = m_rcPlot.Width() / m_nCount;
  const int zero = ValueRow(0);
  DrawLine(dc, m_rcPlot.left, zero, m_rcPlot.right, zero);
  const COLORREF edge = InvertColor(graphBg);
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT);
  const COLORREF oldBk = dc->SetBkColor(back);
  const int bevel = dc->GetTextExtent("0").cx + 2;
  for (int i = 0; i < m_nCount && i < m_arrValues.GetSize(); ++i) {
    CRect nameBox(i * w + m_rcPlot.left, m_rcNames.top + 4, i * w + m_rcPlot.left + w - 1, m_rcNames.top + 4 + m_rcNames.Height());
    dc->SetBkColor(back);
    dc->DrawText(m_arrNames[i], &nameBox, DT_CENTER | DT_NOCLIP);
    const double value = m_arrValues[i];
    if (value == 0) continue;
    // For a rise ValueRow lies above zero, so the corners arrive upside down, while the height
    // test and the side face need top above bottom.
    CRect bar = vantrel::Normalised(i * w + m_rcPlot.left + (w > 1 ? 1 : 0), zero, i * w + m_rcPlot.left + w, ValueRow(value));
    if (bar.Height() < 2) bar.bottom = bar.top + 2;
    const bool up = value > 0;
    // The side face takes 4 pixels from the bar's left, so narrow bars go without. Its slanted
    // edge stops at the zero line, which keeps the face of a short bar on its own side.
    if (m_bBevel && bar.Width() > bevel) {
      bar.left += 4;
      CBrush fill(BlendColor(50, up ? m_clrUp : m_clrDown, edge));
      CPen outline(PS_SOLID, 1, BlendColor(50, up ? m_clrUp : m_clrDown, edge));
      keep.Use(&outline, &fill);
      const int l = bar.left;
      if (up) {
        const POINT side[] = {{l, bar.top}, {l, bar.bottom - 1}, {l - 4, bar.bottom - 1}, {l - 4, std::min<int>(bar.top + 4, zero)}};
        dc->Polygon(side, 4);
      } else {
        const int top = std::max<int>(bar.top, zero);
        const POINT side[] = {{l, bar.bottom - 1}, {l, top}, {l - 4, top}, {l - 4, std::max<int>(bar.bottom - 5, zero)}};
        dc->Polygon(side, 4);
      }
      keep.Use(&grid, nullptr);
    }
    dc->FillSolidRect(&bar, up ? m_clrUp : m_clrDown);
  }
  dc->SetBkColor(oldBk);
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
}

int CGraphIndustryUpDown::OnMouseMove(UINT flags, const CPoint& pt) {
  const int result = CGraphBase::OnMouseMove(flags, pt);
  if (!m_bReady || m_nCount <= 0) return result;
  const int width = (m_rcNames.Width() - 4) / m_nCount;
  if (width <= 0) return result;
  const int i = (pt.x - m_rcNames.left) / width;
  // The left edge needs its own test: with columns of 10 pixels, a point 3 pixels left of the
  // names still divides to column 0.
  if (pt.x < m_rcNames.left || i >= m_arrPlainNames.GetSize()) return result;
  const CString text = m_arrPlainNames[i] + "(" + (i < m_arrValues.GetSize() ? ValueLabel(m_arrValues[i]) : CString()) + ")";
  // An unchanged text ends the call, so moving within a column does not repaint the frame.
  if (m_arrRemarkItem.IsEmpty() || m_arrRemarkItem[0].m_strText == text) return result;
  m_arrRemarkItem[0].m_strText = text;
  if (m_pFrame) m_pFrame->Invalidate();
  return result;
}
