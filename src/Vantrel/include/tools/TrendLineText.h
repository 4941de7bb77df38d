// CTrendLineText (732): a text drawn in the box of its two anchors. The box height sets the font
// size and the box follows the text's width. The text is kept in a TEXT element inside the
// tool's TRENDLINE element.
#pragma once

#include "tools/TrendLineRect.h"

class CTrendLineText : public CTrendLineRect {
 public:
  CTrendLineText();
  ~CTrendLineText() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;
  // Whether the point is on the box; the text is not edited.
  int OnLButtonDblClk(UINT flags, const CPoint& pt) override;
  void WriteDataExtra(CFile& file, int indent) override;
  int ReadDataHook(orvex::XmlNode node) override;

  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }

 private:
  // The text at the height of r, centred in it; r takes the text's left and right edges.
  void DrawText(CDC* dc, CSubFrame* frame, CRect& r, COLORREF color);

  CString m_strText = "TEXT";
};
