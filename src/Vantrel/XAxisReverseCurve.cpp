/*
 * Draws a horizontal axis of plain values, rising from left to right, instead of dates.
 * SetValueRange stores the limits and picks one unit for the whole axis, which GetData then uses
 * for each label, so the range has to be set before labels are made. Draw chooses a round step
 * from the axis width, walks the multiples of that step and places each through GetPos; GetDIdx
 * and GetIdx go the other way, from a pixel to a value.
 */
#include "XAxisReverseCurve.h"

#include <algorithm>
#include <cmath>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "Sheet.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

namespace {

// Whole numbers of the scale; values beyond the range of long long stop at its limits.
long long Whole(double v) {
  // Converting NaN or a double beyond the range of long long is undefined in C++, so both cases
  // are settled before the cast.
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return 9200000000000000000LL;
  if (v <= -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(v);
}

// "1234567" as "1,234,567".
CString GroupThousands(const CString& digits) {
  CString out;
  const int n = digits.GetLength();
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever the number of digits still to come is a multiple of three: for the
    // seven digits of 1234567, before i = 1 and i = 4.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

void CXAxisReverseCurve::SetValueRange(double minimum, double maximum) {
  m_dMin = minimum;
  m_dMax = maximum;
  const double middle = (minimum + maximum) / 2;
  m_dDivisor = 1.0;
  m_strSuffix.Empty();
  // The middle of the range decides the unit: below about a million values stay as they are, from
  // there they are shown in thousands, from about a thousand million in millions. A range of 0 to
  // 5,000,000 has its middle at 2,500,000 and so uses K.
  if (Whole(middle * 0.000001) == 0) return;
  m_dDivisor = 1000.0;
  m_strSuffix = " K";
  if (Whole(middle * 0.001 * 0.000001) != 0) {
    m_dDivisor = 1000000.0;
    m_strSuffix = " M";
  }
}

CString CXAxisReverseCurve::GetData(double value) {
  const double scaled = value / m_dDivisor;
  // Rounded to two decimals, then cut at the point: 1.99 shows 1, but 1.999 becomes 2.00 and shows
  // 2. The sign is added later so that it doesn't upset the grouping and zero never reads "-0".
  CString text = CString::Formatted("%.2f", std::fabs(scaled));
  const int point = text.Find('.');
  CString whole = GroupThousands(point >= 0 ? text.Left(point) : text);
  if (scaled < 0 && whole != "0") whole = "-" + whole;
  return whole + m_strSuffix;
}

double CXAxisReverseCurve::GetFact(double width) { return Range() > 0 ? width / Range() : 0.0; }

int CXAxisReverseCurve::GetPos(const CRect& r, double value) {
  return r.left + Cut(GetFact(r.right - r.left) * (value - m_dMin));
}

int CXAxisReverseCurve::GetPos(int right, double fact, double value) { return right - Cut((m_dMax - value) * fact); }

double CXAxisReverseCurve::GetDIdx(const CRect& r, int x) {
  const double fact = GetFact(r.right - r.left);
  // With an empty range there is no scale to invert, so each pixel stands for the minimum.
  return fact > 0 ? m_dMin + (x - r.left) / fact : m_dMin;
}

int CXAxisReverseCurve::GetIdx(const CRect& r, int x) { return Cut(GetDIdx(r, x)); }

void CXAxisReverseCurve::Draw(CDC* dc, const CRect& a, const CRect& frame, int) {
  if (!dc || Range() <= 0) return;
  const int count = std::max(2, a.Width() / 50);
  const long long low = Whole(m_dMin), high = Whole(m_dMax);
  const long long range = high - low;
  const long long rough = range / count;
  const int digits = CString::Formatted("%.0lf", static_cast<double>(rough)).GetLength();
  long long p = 1;
  for (int i = 1; i < digits && p < 1000000000000000000LL; ++i) p *= 10;
  // The step is the first of 2, 5 or 10 times p that reaches rough, where p is the power of ten
  // with as many digits as rough. A rough of 700 gives p = 100 and a step of 1000; 350 gives 500.
  // As p is at least 1, the step is at least 2 and the divisions below can't be by zero.
  const long long step = 2 * p >= rough ? 2 * p : 5 * p >= rough ? 5 * p : 10 * p;
  bool grid = false;
  for (int l = 0; l < CXScalePropNode::kLevelCount; ++l) grid |= m_ScaleProp.GetLevel(l).grid != 0;
  const double fact = GetFact(a.Width());
  CPen* oldPen = dc->GetCurrentPen();
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Black labels, or white where the sheet's background (the colour theme's) is dark.
  const COLORREF oldText = dc->SetTextColor(rastwick::ReadableOn(RGB(0, 0, 0), m_pSheet ? m_pSheet->GetBgColor() : RGB(255, 255, 255)));
  CPen gridPen(PS_DOT, 1, RGB(200, 200, 200));
  CLabelBoxes labels(a);
  // Division truncates, so the first multiple can lie below low and is skipped in the loop: low =
  // 130 with step 50 starts at 100 and marks 150 first. The loop's extra two rounds make up for
  // that.
  long long value = (low / step) * step;
  for (long long n = 0; n < range / step + 2; ++n, value += step) {
    if (value > high) break;
    if (value < low) continue;
    // Whole drops the fraction of the limits, so a value can lie slightly outside the real range;
    // the clamp keeps its mark on the axis.
    const int x = std::clamp(GetPos(a.right, fact, static_cast<double>(value)), a.left, a.right);
    dc->MoveTo(x, a.top);
    dc->LineTo(x, a.top + 4);
    const CString text = GetData(static_cast<double>(value));
    const CSize size = dc->GetTextExtent(text);
    CRect box(x - size.cx / 2, a.top + 5, x - size.cx / 2 + size.cx, a.top + 5 + size.cy);
    AdjustScaleTextRect(box, a.left, a.right);
    if (labels.Take(box)) TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, size.cy);
    if (grid) {
      dc->SelectObject(&gridPen);
      dc->MoveTo(x, frame.top);
      dc->LineTo(x, frame.bottom);
      dc->SelectObject(oldPen);
    }
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}
