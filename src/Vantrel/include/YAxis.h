// CYAxis (element YAXIS): the value axis of a pane. It holds the value range of the graphs drawn
// against it, where its column lies (left or right of the graph area) and how wide it is, and
// its grid pen and text colour.
#pragma once

#include <vector>

#include <cmath>

#include "AxisBase.h"
#include "ColorRes.h"

// Column side.
enum : int { YALIGN_LEFT = 1, YALIGN_RIGHT = 2 };

class CYAxis : public CAxisBase {
 public:
  CYAxis();
  ~CYAxis() override;

  void InitProperty() override;
  // Sizes the column to the labels of the range's ends.
  void CalcRect() override;
  // Takes the price unit of its first graph's request; 0.
  int Update() override;
  // Takes the range of the graphs; an axis whose range type is 1 keeps its range.
  virtual void UpdateAxis(double minimum, double maximum);
  using CAxisBase::UpdateAxis;
  void UpdateLogMinMax();
  // Labels, ticks and (with `flag` and GRID) grid lines across `frame`. A label is drawn only
  // when its box lies inside `labelArea` (the axis rectangle unless given) and meets no other.
  virtual void Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int flag);
  // `posts` are the boxes the graphs' value posts will cover: no label is put under them.
  void Draw(CDC* dc, const CRect& axisRect, const CRect& labelArea, const CRect& frame, int flag,
            const std::vector<CRect>& posts = {});
  using CAxisBase::Draw;

  // Mapping: pixels per value unit (0 for an empty range), a value's row and a row's value.
  double GetFact(double height) const;
  int GetPos(int bottom, double fact, double value) const;
  int GetPos(const CRect& r, double value) const;
  double GetVal(const CRect& r, int y) const;
  bool IsInverted() const { return m_bInversion != 0; }
  bool IsLog() const { return m_bApplyLog != 0; }

  // Formatting: in full with the decimals of the price unit (scale type 3) or whole numbers; in
  // short with the label unit (K, M); as a number rounded to the price unit.
  CString GetFormattedStr(double value) const;
  CString GetFormattedStrShort(double value) const;
  double GetFormattedValue(double value) const;

  // The value post: a box pointing at the graph area at row y, filled with the colour; a text of
  // several lines ("\n") makes a box as high as all of them, centred on y.
  static CRect GetPostRect(const CRect& axisRect, CSize size, int y, int align);
  static void DrawScalePost(CDC* dc, int y, const CString& text, const CRect& axisRect, int align, COLORREF fill);
  // The label step of whole (scaled) values from `low` to `high`: `step`, or a finer one of the
  // 1-2-5 series when `step` would label fewer than two values of the range.
  static long long FinerStep(long long step, long long low, long long high);
  // The column width a post of that text needs to show it whole.
  static int GetPostWidth(CDC* dc, const CString& text);
  // Range and label unit back to none.
  void Init();

  int GetAlign() const { return m_nAlign; }
  void SetAlign(int align) { m_nAlign = align; }
  int GetWidth() const { return m_nWidth; }
  // Never below the minimum width.
  void SetWidth(int width) { m_nWidth = width > m_nMinWidth ? width : m_nMinWidth; }
  double GetMinValue() const { return m_dMin; }
  double GetMaxValue() const { return m_dMax; }
  // Ends that are not finite numbers are not taken.
  void SetMinMax(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
    m_dMin = minimum;
    m_dMax = maximum;
  }
  double GetLabelDivisor() const { return m_dDivisor; }
  const CString& GetLabelSuffix() const { return m_strSuffix; }
  double GetPriceUnit() const { return m_dPriceUnit; }
  void SetPriceUnit(double unit) { m_dPriceUnit = unit; }
  int GetYAxisType() const { return m_nYAxisType; }
  void SetYAxisType(int type) { m_nYAxisType = type; }
  int GetRangeType() const { return m_nRangeType; }
  void SetRangeType(int type) { m_nRangeType = type; }
  double GetIncUnit() const { return m_dIncUnit; }
  void SetIncUnit(double unit) { m_dIncUnit = unit; }
  int GetMinWidth() const { return m_nMinWidth; }
  CString GetPropRangeType() { return CString::Formatted("%d", m_nRangeType); }
  void SetPropRangeType(const CString& text);

  // Sets GRID, LINETYPE, LINECOLOR, LINEWIDTH and TEXTCOLOR to the other axis's values.
  void CopyScaleProp(CYAxis* other);
  // ALIGN, price unit and scale type, then the scale properties.
  void CopyProperty(CYAxis* other);

  void SetPropAlign(const CString& text);
  CString GetPropScaleType();
  void SetPropScaleType(const CString& text);
  CString GetPropInversion();
  void SetPropInversion(const CString& text);
  CString GetPropApplyLog();
  void SetPropApplyLog(const CString& text);
  CString GetPropGrid();
  void SetPropGrid(const CString& text);
  CString GetPropLineType();
  void SetPropLineType(const CString& text);
  CString GetPropLineColor();
  void SetPropLineColor(const CString& text);
  CString GetPropLineWidth();
  void SetPropLineWidth(const CString& text);
  CString GetPropTextColor();
  void SetPropTextColor(const CString& text);

 protected:
  int m_nYAxisType = 0;
  int m_nScaleType = 0;
  double m_dDivisor = 1.0;
  CString m_strSuffix;
  double m_dIncUnit = 1.0;
  double m_dMax = 0;
  double m_dMin = 0;
  double m_dLogMax = 0;
  double m_dLogMin = 0;
  int m_bInversion = 0;
  int m_bApplyLog = 0;
  int m_nAlign = YALIGN_LEFT;
  int m_nWidth = 40;
  int m_nMinWidth = 40;
  int m_nRangeType = 0;
  double m_dPriceUnit = 1.0;
  int m_bGrid = 0;
  int m_nLineType = 2;  // dotted
  CColorRes m_clrLine;
  int m_nLineWidth = 1;
  CColorRes m_clrText;
};
