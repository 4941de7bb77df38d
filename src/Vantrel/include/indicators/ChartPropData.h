// The indicator definition records: CChartPropData says how one indicator is computed and drawn
// (analysis function, graph kind, arguments, moving-average and price choices, its lines, base
// lines, fill bands and legend entries). The catalog holds one per indicator, every graph its own
// copy, and the chart dialogs edit copies. CRemarkItem is one legend entry as a graph drew it.
// All are plain value records: copying gives an independent definition.
#pragma once

#include "ColorRes.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/geometry.h"

class CSysTradeProp;

// One line of a graph (a sub-graph).
class CGraphLineProp {
 public:
  CGraphLineProp();

  int m_bVisible = 1;
  CString m_strName;
  CString m_strTitleText;
  CString m_strLineTypeText;
  CString m_strLineWidthText;
  CString m_strDrawTypeText;
  CString m_strColor1Text;
  CString m_strColor2Text;
  CString m_strPython;
  int m_bColor1Used = 0;
  int m_bColor2Used = 0;
  CString m_strTitle;
  int m_nLineType = 0;
  int m_nLineWidth = 0;
  int m_nDrawType = 0;
  CColorRes m_clrColor1;
  CColorRes m_clrColor2;
  // The expression came from a file another user may have written (a form's chart element, a
  // sheet or chart template): it is checked before it runs (analysis/FormulaCheck.h).
  int m_bExchanged = 0;
};

// One horizontal base line.
class CBaseLineProp {
 public:
  CBaseLineProp();

  CString m_strTitleText;
  CString m_strValueText;
  CString m_strLineTypeText;
  CString m_strLineWidthText;
  CString m_strColorText;
  CString m_strTitle;
  double m_dValue = 0.0;
  int m_nLineType = 0;
  int m_nLineWidth = 0;
  CColorRes m_clrColor;
};

// One fill band (up, down and steady colours of candles and sticks).
class CFillColor {
 public:
  CFillColor();

  CString m_strText;
  CColorRes m_clrColor;
  int m_nFill = 1;
};

// One legend entry definition.
class CRemarkProp {
 public:
  virtual ~CRemarkProp() = default;

  CString m_strText;
  COLORREF m_clrColor = 0;
  int m_nVisible = 0;
};

// One legend entry as drawn: where, what and in which colour.
class CRemarkItem {
 public:
  virtual ~CRemarkItem() = default;

  CRect m_rcItem{0, 0, 0, 0};
  CString m_strText;
  COLORREF m_clrColor = 0;
};

class CChartPropData {
 public:
  static constexpr int kMaxArgs = 5;

  CString m_strAnalType = "Anal_Python";
  CString m_strGrpType = "GraphMultiLine";
  CString m_strXAxisType;
  CString m_strWhichData;
  CString m_strFile;
  CString m_strUserIndicatorFile;
  unsigned m_nArgType = 0;
  int m_nArgCnt = 0;
  double m_dArg[kMaxArgs] = {};
  int m_nArg[kMaxArgs] = {};
  CString m_strArgText[kMaxArgs];
  CString m_strName;
  CString m_strFormularText;
  CString m_strChartPropText;
  CString m_strFillColorText;
  CString m_strBaseLinesText;
  CStringArray m_arrMaTypeList;
  CStringArray m_arrMaTypeValue;
  CString m_strMaType;
  CString m_strMaTypeText;
  CStringArray m_arrPriceTypeList;
  CStringArray m_arrPriceTypeValue;
  CString m_strPriceType;
  CString m_strPriceTypeText;
  CArray<CGraphLineProp, const CGraphLineProp&> m_arrSubGraph;
  CArray<CBaseLineProp, const CBaseLineProp&> m_arrBaseLine;
  CArray<CFillColor, const CFillColor&> m_arrFillColor;
  CString m_strUpLimitText;
  CString m_strDnLimitText;
  int m_nUpLimit = 0;
  int m_nDnLimit = 0;
  CArray<CRemarkProp, const CRemarkProp&> m_arrRemark;
  // The definition was read from such a file: its choice values (MATYPE, PRICETYPE), which the
  // macros put into the expressions, are that file's.
  int m_bExchanged = 0;

  // The value of the MA-type (or price-type) choice: the value list's entry at the position of the
  // first list entry equal to the selection; FALSE when none is.
  BOOL GetMaTypeValue(CString& value) const;
  BOOL GetPriceTypeValue(CString& value) const;

  // Takes a strategy's five integer arguments with their names, and its four conditions as the
  // expressions of lines 0 to 3; a definition of fewer than four lines keeps its lines and says so.
  CChartPropData& operator=(const CSysTradeProp& strategy);
};
