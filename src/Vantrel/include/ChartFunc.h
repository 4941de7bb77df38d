// The chart's shared drawing and formatting functions: colour arithmetic for shadows, selection
// and grey-out, thousands and price-unit formatting of labels, centred and aligned text output,
// the button decorations of the pager and scroll bar, the segment clip of line hit tests, and the
// argument texts of the price-report events. They hold no state.
#pragma once

#include <vector>

#include "data/DataSet.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CChartOrderInfo;
class CDC;
class CDataSet;

COLORREF GetGrayColor(COLORREF c);
// p > 0 moves each channel p per cent toward white; p <= 0 darkens by -p per cent.
COLORREF AdjustColor(int percent, COLORREF c);
COLORREF BlendColor(int percent, COLORREF from, COLORREF to);
COLORREF InvertColor(COLORREF c);
// The colour of selected and dragged tools.
COLORREF DarkenColor(COLORREF c);

CString FormatThousands(int n);
// v with as many decimals as the unit needs and thousands separators; "" for the no-data value.
CString FormatValueByUnit(double v, double unit);
int FloorToMultiple(int a, int b);

// Text at the middle of the box, vertically centred for a text height h (the caller has set
// centred alignment); at its left and at its right edge.
void TextOutCenter(CDC* dc, const CString& text, int left, int top, int right, int bottom, int h);
void TextOutLeft(CDC* dc, const CString& text, int left, int top, int right, int bottom, int h);
void TextOutRight(CDC* dc, const CString& text, int left, int top, int right, int bottom, int h);

// The labels of one axis pass: a label is drawn only when its box lies inside the axis area,
// meets no label taken before it and keeps a few pixels from those beside it, so a label that
// does not fit is left out rather than cut or drawn over another. Labels that must show (the end
// labels) are taken first.
class CLabelBoxes {
 public:
  explicit CLabelBoxes(const CRect& area) : m_rcArea(area) {}
  const CRect& GetArea() const { return m_rcArea; }
  bool Fits(const CRect& box) const;
  // Fits, and then the box is kept; false leaves the label out.
  bool Take(const CRect& box);
  // Keeps a box that something else covers (a value post), inside the area or not.
  void Keep(const CRect& box);

 private:
  // The kept boxes by band of rows of the area: a box that meets another shares a row with it, so
  // only the boxes of the bands it spans are tried (a curve offers thousands of labels).
  static constexpr int kBand = 32;
  static constexpr int kGap = 4;
  CRect m_rcArea;
  std::vector<CRect> m_kept;
  std::vector<std::vector<int>> m_bands;
};

// A box with softened corners in the selected pen and brush; the lower half of a button.
void DrawRoundBox(CDC* dc, const CRect& r, COLORREF corner);
void DrawLowerShade(CDC* dc, const CRect& r, COLORREF c1, COLORREF c2, COLORREF c3);

// Whether any part of the segment lies in r; the points become the part inside, p1 and p2
// keeping their left-to-right order.
BOOL ClipLineToRect(CPoint& p1, CPoint& p2, const CRect& r);

// "account,password,volume,buy price,sell price,position,time,apply" of an order signal. The
// password field stays empty: the account password never leaves the order record, so no script
// event, trace or log can show it.
CString MakeSignalArg(const CChartOrderInfo& order, int unused = 0);

// "date,time,open,high,low,close,volume,money" of one bar, prices divided by the multiplier.
CString MakeReportPriceArg(CDataSet* data, double multiplier, int index);

// Appends the tokens between newlines, commas and TABs; empty tokens are skipped.
void SplitText(const CString& text, CStringArray& out);
double StrToDouble(const char* text);
