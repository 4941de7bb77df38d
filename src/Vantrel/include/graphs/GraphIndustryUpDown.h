// CGraphIndustryUpDown ("GraphIndustryUpDown"): up/down rates by industry, from two fields of the
// form (one value and one name per industry) rather than from the price data: one vertical bar
// per industry, red above the zero line and blue below it, a value axis of its own on the left
// and the names written downwards under the bars.
#pragma once

#include "graphs/GraphBase.h"

class IField;

class CGraphIndustryUpDown : public CGraphBase {
 public:
  CGraphIndustryUpDown();

  int Update() override;
  void RTUpdate(int) override { Update(); }
  void UpdateProp() override;
  void Draw(CDC* dc) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;

  CString GetPropNameVar();
  void SetPropNameVar(const CString& text);
  CString GetPropValueVar();
  void SetPropValueVar(const CString& text);

  // A name written downwards: a line feed after every character; `count` gets their number.
  static CString VerticalText(const CString& text, int& count);
  // The label of a value, "%.2f%%" of value times the label factor.
  CString ValueLabel(double value) const;
  // The values of the value axis (in label units times k) and their rows, as Draw lays them.
  struct Tick {
    long long value;
    int y;
    CString label;
  };
  std::vector<Tick> AxisTicks(int textHeight) const;
  // The row of a value in the plot.
  int ValueRow(double value) const;

  BOOL IsReady() const { return m_bReady; }
  int GetCount() const { return m_nCount; }
  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }
  const CRect& GetPlotRect() const { return m_rcPlot; }
  const CRect& GetNamesRect() const { return m_rcNames; }
  const CRect& GetAxisRect() const { return m_rcAxis; }
  const CStringArray& GetNames() const { return m_arrNames; }

 private:
  // The bound fields, found again at each use so that a source that went away is not touched.
  IField* NameField();
  IField* ValueField();
  IField* Resolve(const CString& text);
  void LayoutNames(CDC* dc, IField* names);
  void LayoutValues(CDC* dc, IField* values);

  BOOL m_bBevel = TRUE;
  BOOL m_bReady = FALSE;
  CRect m_rcMargin{5, 5, 3, 5};
  CRect m_rcPlot;
  CRect m_rcNames;
  CRect m_rcAxis;
  int m_nCount = 0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  double m_dValueFactor = 0.01;
  double m_dStepFactor = 0.01;
  CString m_strNameVar;
  CString m_strValueVar;
  CSeries m_arrValues;
  CStringArray m_arrNames;  // written downwards
  CStringArray m_arrPlainNames;
  COLORREF m_clrUp = RGB(255, 0, 0);
  COLORREF m_clrDown = RGB(0, 0, 255);
};
