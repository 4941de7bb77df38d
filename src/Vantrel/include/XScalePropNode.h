// CXScalePropNode (element SCALEPROP of an X axis): how the axis marks look, for each of four
// levels (year, month, week, time): shown, grid lines, and the line type, colour and width and
// the text colour of its marks; and for the two end labels whether they are boxed and in what
// colour.
#pragma once

#include "ColorRes.h"
#include "PropertyObject.h"

class CXScalePropNode : public CPropertyObject {
 public:
  enum Level { kYear = 0, kMonth = 1, kWeek = 2, kTime = 3, kLevelCount = 4 };
  struct CLevel {
    int scale = 1;
    int grid = 0;
    int lineType = 0;  // pen style number, 0 solid
    CColorRes lineColor;
    int lineWidth = 1;
    CColorRes textColor;
  };

  CXScalePropNode();
  ~CXScalePropNode() override;

  void InitProperty() override;
  // The 28 properties in registration order: the end labels, then the year, month, week and
  // time groups.
  static const char* const kNames[28];

  const CLevel& GetLevel(int level) const { return m_level[level]; }
  int GetBoxLeft() const { return m_bBoxLeft; }
  int GetBoxRight() const { return m_bBoxRight; }
  COLORREF GetLeftBoxColor() const { return m_clrLeftBox; }
  COLORREF GetRightBoxColor() const { return m_clrRightBox; }

  void SetPropBgColorLeft(const CString& text) { m_clrLeftBox.FromString(text); }
  void SetPropBoxLeft(const CString& text);
  void SetPropBgColorRight(const CString& text) { m_clrRightBox.FromString(text); }
  void SetPropBoxRight(const CString& text);

 private:
  enum Part { kScale, kGrid, kLineType, kLineColor, kLineWidth, kTextColor };
  template <int L, int P>
  CString GetPart();
  template <int L, int P>
  void SetPart(const CString& text);
  template <int L>
  void AppendLevel(const char* suffix);

  int m_bBoxLeft = 1;
  int m_bBoxRight = 1;
  CColorRes m_clrLeftBox;
  CColorRes m_clrRightBox;
  CLevel m_level[kLevelCount];
};
