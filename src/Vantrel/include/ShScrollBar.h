// CShScrollBar: a scroll bar drawn and hit-tested by the chart itself: positions 0 to total with
// a visible window start..end, its part rectangles, colours and orientation.
#pragma once

#include "ColorRes.h"
#include "ShObject.h"

class CShScrollBar : public CShObject {
 public:
  CShScrollBar();
  ~CShScrollBar() override;

  void InitProperty() override;
  // The user changed the position.
  virtual void OnScroll(int start, int end);

  // Stores the three and span = end - start.
  void SetRange(int total, int start, int end);
  int GetTotal() const { return m_nTotal; }
  int GetStart() const { return m_nStart; }
  int GetEnd() const { return m_nEnd; }
  int GetMinThumb() const { return m_nMinThumb; }
  void SetMinThumb(int pixels) { m_nMinThumb = pixels; }
  int GetOrientation() const { return m_nOrientation; }

  void SetPropOrientation(const CString& text);
  CString GetPropFgColor() { return m_clrFg.ToPropertyString(); }
  void SetPropFgColor(const CString& text) { m_clrFg.FromString(text); }
  CString GetPropBgColor() { return m_clrBg.ToPropertyString(); }
  void SetPropBgColor(const CString& text) { m_clrBg.FromString(text); }
  CString GetPropBorderColor() { return m_clrBorder.ToPropertyString(); }
  void SetPropBorderColor(const CString& text) { m_clrBorder.FromString(text); }

 protected:
  int m_nOrientation = 0;  // 0 horizontal, 1 vertical
  int m_nMinThumb = 10;
  int m_nMinSpan = 3;
  int m_nTotal = 100;
  int m_nStart = 0;
  int m_nEnd = 100;
  int m_nSpan = 0;
  CColorRes m_clrFg;
  CColorRes m_clrBg;
  CColorRes m_clrBorder;
};
