/*
 * Helpers for drawing charts and passing their data on as text: colour arithmetic, number formats,
 * label placement, line clipping and comma-separated argument strings. Most are free functions
 * that keep nothing between calls. CLabelBoxes is the exception: it remembers the boxes already
 * placed, so the order in which labels are offered decides which of them appear. Reals become
 * whole numbers mostly through Cut, which drops the fraction toward zero and stops at the int
 * limits; where rounding is wanted, 0.5 is added first.
 */
#include "ChartFunc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartMath.h"
#include "FieldFormat.h"
#include "data/DataSet.h"
#include "platform/dc.h"
#include "systrade/ChartOrderInfo.h"

using vantrel::Cut;

namespace {

template <class F>
COLORREF EachChannel(COLORREF c, F f) {
  return RGB(f(GetRValue(c)) & 0xFF, f(GetGValue(c)) & 0xFF, f(GetBValue(c)) & 0xFF);
}

}  // namespace

COLORREF GetGrayColor(COLORREF c) {
  // The three channels weigh the same and the division drops the remainder: 10, 20 and 31 give 61
  // / 3 = 20.
  const int g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
  return RGB(g, g, g);
}

// A positive percent moves each channel that share of the way to 255, a negative one toward 0: 100
// becomes 177 at 50 and 50 at -50. Percents from -100 to 100 keep the channels within a byte.
COLORREF AdjustColor(int percent, COLORREF c) {
  return EachChannel(c, [percent](int ch) {
    return percent > 0 ? Cut((255 - ch) * percent * 0.01 + ch) : Cut(ch * (1 + percent * 0.01));
  });
}

COLORREF BlendColor(int percent, COLORREF from, COLORREF to) {
  // 0 percent gives `from` and 100 gives `to`.
  auto mix = [percent](int a, int b) { return Cut(a + (b - a) * percent * 0.01) & 0xFF; };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

COLORREF InvertColor(COLORREF c) {
  return EachChannel(c, [](int ch) { return 255 - ch; });
}

COLORREF DarkenColor(COLORREF c) { return AdjustColor(-30, c); }

CString FormatThousands(int n) {
  // Widened before the sign is dropped, because the absolute value of INT_MIN does not fit in an
  // int.
  long long m = std::llabs(static_cast<long long>(n));
  CString text;
  while (m >= 1000) {
    // Groups are split off from the right and padded to three digits, so 1005 gives "005" and then
    // "1,005" rather than "1,5".
    text = CString::Formatted("%03d", static_cast<int>(m % 1000)) + (text.IsEmpty() ? "" : ",") + text;
    m /= 1000;
  }
  text = CString::Formatted("%d", static_cast<int>(m)) + (text.IsEmpty() ? "" : ",") + text;
  return n < 0 ? "-" + text : text;
}

// The decimals follow the unit's power of ten. For 0.01, log10 is -2, Cut(-1.5) is -1, and 1 + 1
// makes two decimals; for 100, Cut(2.5) is 2, and the resulting -2 is raised to 0.
CString FormatValueByUnit(double v, double unit) {
  if (IsNoData(v)) return CString();
  // A unit of 0 or below has no decimals to speak of.
  int decimals = unit > 0 ? -Cut(std::log10(unit) + 0.5) + (unit < 1 ? 1 : 0) : 0;
  // More than the printed digits would only pad with noise; a unit above 1 keeps the whole number.
  decimals = std::clamp(decimals, 0, 10);
  CFieldFormat format;
  // The doubled percent sign leaves one in the result: two decimals give "DFMT(%.2f),COMMA(3)".
  format.SetFormat(CString::Formatted("DFMT(%%.%df),COMMA(3)", decimals));
  return CString(format.Format(CString::Formatted("%.10f", v)));
}

// The division truncates toward zero, so with b = 5, 17 gives 15 and -17 gives -15. A b of 0
// returns `a` instead of dividing.
int FloorToMultiple(int a, int b) { return b == 0 ? a : b * (a / b); }

// Passes the midpoint as x, so the text is centred across only if the caller has set centre
// alignment on the DC. `h` is the text height used to centre it vertically.
void TextOutCenter(CDC* dc, const CString& text, int left, int top, int right, int bottom, int h) {
  if (dc) dc->TextOut((left + right) / 2, (top + bottom - h) / 2, text);
}

void TextOutLeft(CDC* dc, const CString& text, int left, int top, int, int bottom, int h) {
  if (dc) dc->TextOut(left, (top + bottom - h) / 2, text);
}

// Passes the right edge as x, which relies on right alignment being set on the DC.
void TextOutRight(CDC* dc, const CString& text, int, int top, int right, int bottom, int h) {
  if (dc) dc->TextOut(right, (top + bottom - h) / 2, text);
}

bool CLabelBoxes::Fits(const CRect& box) const {
  if (box.IsRectEmpty() || box.left < m_rcArea.left || box.right > m_rcArea.right || box.top < m_rcArea.top ||
      box.bottom > m_rcArea.bottom)
    return false;
  // Labels side by side keep a gap between them: year after year of a long history would
  // otherwise read as one number.
  CRect spaced = box, both;
  // Widened sideways only, so labels stacked one above the other may touch.
  spaced.InflateRect(kGap, 0);
  // The area is cut into rows of kBand pixels, and just the kept boxes listed in the rows this box
  // crosses are compared. The bottom edge is exclusive, hence the -1: with bands of 16, a box from
  // 10 to 32 touches bands 0 and 1, not 2.
  const int first = (box.top - m_rcArea.top) / kBand, last = (box.bottom - 1 - m_rcArea.top) / kBand;
  for (int band = first; band <= last && band < static_cast<int>(m_bands.size()); ++band)
    for (int k : m_bands[band])
      if (both.IntersectRect(&spaced, &m_kept[k])) return false;
  return true;
}

bool CLabelBoxes::Take(const CRect& box) {
  if (!Fits(box)) return false;
  Keep(box);
  return true;
}

// Reserves an area without testing for overlap, so it can also block out places no label may
// cover. The part outside m_rcArea is cut off, and an area wholly outside is ignored.
void CLabelBoxes::Keep(const CRect& area) {
  CRect box;
  if (!box.IntersectRect(&area, &m_rcArea)) return;
  const int first = (box.top - m_rcArea.top) / kBand, last = (box.bottom - 1 - m_rcArea.top) / kBand;
  if (static_cast<int>(m_bands.size()) <= last) m_bands.resize(last + 1);
  // Lists the index the box is about to get, so this must run before m_kept grows.
  for (int band = first; band <= last; ++band) m_bands[band].push_back(static_cast<int>(m_kept.size()));
  m_kept.push_back(box);
}

void DrawRoundBox(CDC* dc, const CRect& r, COLORREF corner) {
  if (!dc) return;
  dc->Rectangle(r.left, r.top, r.right + 1, r.bottom);
  // Rectangle leaves out its right and bottom limits, so the frame's corners lie at r.right and
  // r.bottom - 1. These four pixels sit one step diagonally inside them.
  dc->SetPixel(r.left + 1, r.top + 1, corner);
  dc->SetPixel(r.right - 1, r.top + 1, corner);
  dc->SetPixel(r.right - 1, r.bottom - 2, corner);
  dc->SetPixel(r.left + 1, r.bottom - 2, corner);
}

void DrawLowerShade(CDC* dc, const CRect& r, COLORREF c1, COLORREF c2, COLORREF c3) {
  if (!dc) return;
  // Three strips of a sixth of the height follow one another from just above the middle. A box
  // from 0 to 60 gets strips of 10 rows starting at 29, 39 and 49; below a height of 6 the strips
  // have no height.
  const int f = r.Height() / 6;
  const int y = r.top + r.Height() / 2 - 1;
  dc->FillSolidRect(r.left + 2, y, r.Width() - 3, f, c1);
  dc->FillSolidRect(r.left + 2, y + f, r.Width() - 3, f, c2);
  dc->FillSolidRect(r.left + 2, y + 2 * f, r.Width() - 3, f, c3);
}

namespace {

bool Inside(const CPoint& p, const CRect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The clipped ends written back in the callers' left-to-right order.
void WriteBack(CPoint& p1, CPoint& p2, CPoint a, CPoint b) {
  const bool aLeft = a.x < b.x || (a.x == b.x && a.y < b.y);
  const CPoint left = aLeft ? a : b, right = aLeft ? b : a;
  // Must be read before p1 is overwritten on the next line.
  const bool ascending = p1.x < p2.x;
  p1 = ascending ? left : right;
  p2 = ascending ? right : left;
}

BOOL ClipVertical(CPoint& p1, CPoint& p2, const CRect& r) {
  const int x = p1.x;
  // A line lying exactly on the left or right edge counts as outside.
  if (!(r.left < x && x < r.right)) return FALSE;
  const int ylo = std::min(p1.y, p2.y), yhi = std::max(p1.y, p2.y);
  if (r.top >= yhi) return FALSE;
  const int upper = std::max(ylo, static_cast<int>(r.top));
  if (ylo >= r.bottom) return FALSE;
  const int lower = std::min(yhi, static_cast<int>(r.bottom));
  p1 = CPoint(x, upper);
  p2 = CPoint(x, lower);
  return TRUE;
}

}  // namespace

// Clips against the left and right edges first, then top and bottom, on copies, so both points are
// unchanged when the result is FALSE. A line from (0,0) to (100,100) in a rectangle 20,30,80,60 is
// first cut to (20,20)-(80,80), then to (30,30)-(60,60).
BOOL ClipLineToRect(CPoint& p1, CPoint& p2, const CRect& r) {
  if (Inside(p1, r) && Inside(p2, r)) return TRUE;
  // Vertical lines go their own way because the slope below divides by the difference in x.
  if (p1.x == p2.x) return ClipVertical(p1, p2, r);
  const CPoint a = p1.x < p2.x ? p1 : p2;
  const CPoint b = p1.x < p2.x ? p2 : p1;
  const double s = static_cast<double>(a.y - b.y) / (a.x - b.x);
  auto yAt = [&](double x) { return a.y - s * a.x + s * x; };
  auto xAt = [&](double y) { return (y - a.y + s * a.x) / s; };

  CPoint left = a, right = b;
  if (!(r.left < a.x)) {
    if (r.left >= b.x) return FALSE;
    left = CPoint(r.left, Cut(yAt(r.left)));
  }
  if (!(b.x < r.right)) {
    if (a.x >= r.right) return FALSE;
    right = CPoint(r.right, Cut(yAt(r.right)));
  }
  // A level line must finish here, since xAt divides by the slope.
  if (s == 0) {
    if (!(r.top <= a.y && a.y < r.bottom)) return FALSE;
    WriteBack(p1, p2, left, right);
    return TRUE;
  }
  CPoint upper = left.y < right.y ? left : right;
  CPoint lower = left.y < right.y ? right : left;
  // Kept from before the cut at the top edge, so the test against the bottom uses the end's own
  // row.
  const int upperY = upper.y;
  if (!(r.top < upper.y)) {
    if (r.top >= lower.y) return FALSE;
    upper = CPoint(Cut(xAt(r.top)), r.top);
  }
  if (!(lower.y < r.bottom)) {
    if (upperY >= r.bottom) return FALSE;
    lower = CPoint(Cut(xAt(r.bottom)), r.bottom);
  }
  WriteBack(p1, p2, upper, lower);
  return TRUE;
}

CString MakeSignalArg(const CChartOrderInfo& order, int) {
  // The second field is sent empty, which holds the later fields in their places.
  return CString::Formatted("%s,%s,%d,%d,%d,%d,%d,%d", order.m_strAccount.GetString(), "", order.m_nVolume,
                            order.m_nBuyPriceType, order.m_nSellPriceType, order.m_nOrderPosition, order.m_nOrderTime,
                            order.m_nApply);
}

CString MakeReportPriceArg(CDataSet* data, double multiplier, int index) {
  if (!data) return CString();
  int i = std::max(index, 0);
  int count = static_cast<int>(data->m_arrDate.GetSize());
  // Series without dates are counted by their times.
  if (count == 0) count = static_cast<int>(data->m_arrTime.GetSize());
  // An index past the end means the last bar. With no bars it becomes -1, and every field is then
  // empty while the seven commas remain.
  if (i >= count) i = count - 1;
  if (multiplier == 0) return CString();
  auto field = [i](const CSeries& series, auto format) {
    return i >= 0 && i < series.GetSize() ? format(series[i]) : CString();
  };
  auto whole = [](double v) { return CString::Formatted("%d", Cut(v + 0.5)); };
  auto price = [multiplier](double v) { return CString::Formatted("%d", Cut(v / multiplier + 0.5)); };
  // Printed as a real number because amounts may exceed the int range, where Cut would stop at the
  // limit.
  auto money = [multiplier](double v) { return CString::Formatted("%.f", v / multiplier); };
  return field(data->m_arrDate, whole) + "," + field(data->m_arrTime, whole) + "," + field(data->m_arrOpen, price) +
         "," + field(data->m_arrHigh, price) + "," + field(data->m_arrLow, price) + "," +
         field(data->m_arrClose, price) + "," + field(data->m_arrVolume, whole) + "," + field(data->m_arrMoney, money);
}

void SplitText(const CString& text, CStringArray& out) {
  int start = 0;
  const int length = text.GetLength();
  // Runs one step past the end so that the last piece is closed too. Empty pieces are dropped:
  // "a,,b" gives "a" and "b".
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != '\n' && text[i] != ',' && text[i] != '\t') continue;
    if (i > start) out.Add(text.Mid(start, i - start));
    start = i + 1;
  }
}

// Null or text without a leading number gives 0, and whatever follows the number is ignored.
double StrToDouble(const char* text) { return std::strtod(text ? text : "", nullptr); }
