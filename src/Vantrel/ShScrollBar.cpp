/*
 * Holds the colours, orientation and range of a scroll bar, and registers its rectangle,
 * orientation and colours as named properties.
 */
#include "ShScrollBar.h"

CShScrollBar::CShScrollBar() {
  m_nObjType = SHOBJ_SCROLLBAR;
  m_clrFg = RGB(255, 255, 255);
  m_clrBg = RGB(150, 150, 150);
  m_clrBorder = RGB(0, 0, 0);
}

CShScrollBar::~CShScrollBar() = default;

void CShScrollBar::InitProperty() {
  AppendProperty(PROP_RECT, "RECT", &CShScrollBar::GetPropRect, &CShScrollBar::SetPropRect);
  AppendProperty(PROP_TEXT, "ORIENTATION", "HORI", &CShScrollBar::SetPropOrientation);
  AppendProperty(PROP_COLOR, "FGCOLOR", &CShScrollBar::GetPropFgColor, &CShScrollBar::SetPropFgColor);
  AppendProperty(PROP_COLOR, "BGCOLOR", &CShScrollBar::GetPropBgColor, &CShScrollBar::SetPropBgColor);
  AppendProperty(PROP_COLOR, "BORDERCOLOR", &CShScrollBar::GetPropBorderColor, &CShScrollBar::SetPropBorderColor);
}

// The comparison is exact, so "hori" or any other unknown text keeps the present orientation.
void CShScrollBar::SetPropOrientation(const CString& text) {
  if (text == "HORI") m_nOrientation = 0;
  else if (text == "VERT") m_nOrientation = 1;
}

void CShScrollBar::OnScroll(int, int) {}

// m_nSpan is derived from the two ends and has to change with them: start 20 and end 50 give 30.
void CShScrollBar::SetRange(int total, int start, int end) {
  m_nTotal = total;
  m_nStart = start;
  m_nEnd = end;
  m_nSpan = end - start;
}
