/*
 * Draws, hit-tests, copies and stores a chart text whose font size comes from the height of a box
 * between two points. DrawInFrame computes the box and hands it to DrawText, which writes the
 * measured text width back into the box and into the object's start and end index. Drawing
 * therefore changes the object, and later hit tests use the width drawn last. Saving and loading
 * add one TEXT element to the rectangle's own data.
 */
#include "tools/TrendLineText.h"

#include "ChartFunc.h"
#include "ColorContrast.h"
#include "ShChart.h"
#include "SubFrame.h"
#include "platform/dc.h"
#include "tools/ToolDraw.h"
#include "platform/file.h"
#include "platform/xmllinewriter.h"

using vantrel::Bounds;

CTrendLineText::CTrendLineText() { m_nObjType = 732; }
CTrendLineText::~CTrendLineText() = default;

CTrendLineBase* CTrendLineText::Clone() {
  auto* copy = new CTrendLineText;
  copy->m_strText = m_strText;
  return InitClone(copy);
}

int CTrendLineText::HitTest(int x, int y) {
  if (!InReach(CPoint(x, y))) return 0;
  // Corners are tried before the body, because a corner also lies inside the inflated box below
  // and would otherwise count as a body hit.
  if (ProgramHasFocus() && HitCorner(x, y, m_nLineWidth + 3)) return 1;
  CRect box = Bounds(StartPt(m_pFrame), EndPt(m_pFrame));
  // The 3 pixels on each side keep a box of no height or width clickable; a press anywhere inside
  // it counts, not just one on its edge.
  box.InflateRect(3, 3);
  if (x < box.left || x > box.right || y < box.top || y > box.bottom) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

int CTrendLineText::OnLButtonDblClk(UINT, const CPoint& pt) { return HitTest(pt.x, pt.y); }

void CTrendLineText::DrawText(CDC* dc, CSubFrame* frame, CRect& r, COLORREF color) {
  CShChart* chart = GetChart();
  LOGFONT logFont{};
  if (CFont* chartFont = chart ? chart->GetFont() : nullptr) chartFont->GetLogFont(&logFont);
  // The sign is kept because GDI reads a positive height as the cell height and a negative one as
  // the character height. A chart font of -12 in a box 20 pixels high becomes -20.
  logFont.lfHeight = logFont.lfHeight > 0 ? r.Height() : -r.Height();
  CFont font;
  if (!font.CreateFontIndirect(&logFont)) return;
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldText = dc->SetTextColor(color);
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT);
  const CSize size = dc->GetTextExtent(m_strText);
  // Text wider than the box spreads evenly to both sides: with left 100, width 80 and a text of
  // 120, it starts at 100 + (80 - 120) / 2 = 80 and ends at 200.
  CRect text(CPoint(r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2), size);
  dc->DrawText(m_strText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  // The box follows the text's width; its height keeps setting the font size.
  m_dStartIdx = frame->GetIdx(m_pXAxis, text.left);
  m_dEndIdx = frame->GetIdx(m_pXAxis, text.right);
  r.left = text.left;
  r.right = text.right;
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
  // The old font goes back before the local one is destroyed, since GDI must not delete an object
  // still selected in a DC.
  dc->SelectObject(oldFont);
}

void CTrendLineText::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  CRect r = Bounds(StartPt(frame), EndPt(frame));
  const COLORREF color = mode == TL_DRAW_NORMAL ? COLORREF(m_clrLine) : DarkenColor(m_clrLine);
  // DrawText must come before the frame is drawn, as it fits r to the text. While tracking it is
  // skipped, so the dragged width stays as it is.
  if (mode != TL_DRAW_TRACKING) DrawText(dc, frame, r, rastwick::ReadableShade(color, frame->GetGraphBg()));
  if (mode == TL_DRAW_NORMAL) return;
  {
    CPen pen(PS_SOLID, 0, color);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&r);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    dc->MoveTo(cx - 4, cy);
    // LineTo leaves out its end point, so +5 gives a cross that reaches 4 pixels to each side of
    // the centre.
    dc->LineTo(cx + 5, cy);
    dc->MoveTo(cx, cy - 4);
    dc->LineTo(cx, cy + 5);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  for (const CPoint& corner : {r.TopLeft(), CPoint(r.right, r.top), r.BottomRight(), CPoint(r.left, r.bottom)})
    dc->Rectangle(corner.x - 4, corner.y - 4, corner.x + 4, corner.y + 4);
}

void CTrendLineText::WriteDataExtra(CFile& file, int indent) {
  CTrendLineRect::WriteDataExtra(file, indent);
  // Escaping keeps characters such as < and & in the user's text from breaking the XML.
  WriteString(file, "<TEXT>" + orvex::XmlEscapeText(m_strText.str()) + "</TEXT>\n", indent + 1);
}

int CTrendLineText::ReadDataHook(orvex::XmlNode node) {
  if (node.GetNodeName().CompareNoCase("TEXT") != 0) return CTrendLineRect::ReadDataHook(node);
  m_strText = node.GetText();
  return 1;
}
