/*
 * Draws a line of text on a form without having a window of its own. The label keeps its parent's
 * window handle, asks that window to repaint whenever a property or its place changes, and is then
 * drawn through OnDrawProc; mouse messages reach it through OnMouseProc. Paint is shared by the
 * screen and by ReportPrint, which differ only in the rectangle and the font they pass. The static
 * functions ReportPages and ReportPlace hold the page arithmetic for reports and must agree with
 * each other.
 */
#include "StdLabelCtrl.h"

#include "Brushwright.h"
#include "ColorContrast.h"
#include "IScript.h"
#include "api/FormCtrl.h"
#include "platform/gdi.h"
#include "platform/mfc.h"
#include "platform/printinfo.h"
#include "platform/win.h"

namespace {

const char kClassId[] = "{DD20C5D7-CEB6-4d75-834B-9F8EEE5AFC69}";
const char kProgId[] = "Standard.LabelCtrl.1";

// 1 is centre and 2 is right; every other value, unknown ones included, falls back to left.
UINT AlignFormat(int align) { return align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT; }

// What a transparent label is drawn on: the back colour of the nearest container it lies in that
// has one, else the form's.
COLORREF ColourBehind(CCtrlBase* parent, IFormCtrl* form) {
  for (; parent; parent = parent->GetParentControl()) {
    // A container is passed over if it reports no back colour, if the text does not parse, or if
    // the colour is empty; the search then goes one parent up.
    std::u16string text;
    CColorRes colour;
    if (parent->getBackColor(text) && colour.FromString(CString(text)) && !colour.IsEmpty()) return colour;
  }
  // Without a form the system's button face colour is used, so the caller always gets a colour to
  // measure contrast against.
  return form ? form->GetBackColor() : ::GetSysColor(COLOR_BTNFACE);
}

// The platform edge of each border type above the flat one.
UINT EdgeOf(int borderType) {
  static const UINT edges[] = {0,           BDR_RAISEDOUTER, BDR_SUNKENOUTER, EDGE_RAISED,
                               EDGE_SUNKEN, EDGE_ETCHED,     EDGE_BUMP};
  // The bounds check covers any number a script may set: 3 gives EDGE_RAISED, while -1, 0 and 7
  // all give 0, which DrawBorder takes as the flat frame.
  return borderType > 0 && borderType < static_cast<int>(sizeof(edges) / sizeof(edges[0])) ? edges[borderType] : 0;
}

// Ties a window message to the script event it raises.
struct MouseEvent {
  UINT message;
  const char* name;
};

// The names must match those registered with AddEvent in InitTypeLibrary, letter for letter.
// OnMouseProc ignores messages that are not listed here.
const MouseEvent kMouseEvents[] = {
    {WM_LBUTTONDBLCLK, "OnLButtonDblclick"},
    {WM_LBUTTONDOWN, "OnLButtonDown"},
    {WM_LBUTTONUP, "OnLButtonUp"},
};

}  // namespace

CStdLabelCtrl::CStdLabelCtrl() {
  DefineClass(kClassId, kProgId);
  // Added to the type bits already set, not put in their place.
  m_nControlType |= TYPE_WINDOWLESS;
  m_BackColor.FromID(6);
  m_ForeColor.FromID(7);
  m_BorderColor.FromID(8);
}

CStdLabelCtrl::~CStdLabelCtrl() = default;

void CStdLabelCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CStdLabelCtrl::getText, &CStdLabelCtrl::setText, "Text");
  AddProperty("Align", "Appearance", "i", EDITOR_LIST, "Left\nCenter\nRight", "", &CStdLabelCtrl::getAlign,
              &CStdLabelCtrl::setAlign, "Text Alignment");
  AddProperty("Transparent", "Appearance", "b", EDITOR_CHECK, "", "", &CStdLabelCtrl::getTransparent,
              &CStdLabelCtrl::setTransparent, "Transparent");
  AddProperty("Border", "Appearance", "b", EDITOR_CHECK, "", "", &CStdLabelCtrl::getBorder, &CStdLabelCtrl::setBorder,
              "Border");
  AddProperty("BorderColor", "Appearance", "s", EDITOR_COLOR, "", "", &CStdLabelCtrl::getBorderColor,
              &CStdLabelCtrl::setBorderColor, "");
  AddProperty("BorderType", "Appearance", "s", EDITOR_LIST, "Flat\nRaised\nsunken\nEdgeRaise\nEdgeSunken\nEtched\nBump",
              "", &CStdLabelCtrl::getBorderType, &CStdLabelCtrl::setBorderType, "Border Type");
  AddEvent("OnLButtonDblclick", "(self, x, y)", "Invoked when left button is double clicked");
  AddEvent("OnLButtonDown", "(self, x, y)", "Invoked when left button is down");
  AddEvent("OnLButtonUp", "(self, x, y)", "Invoked when left button is up");
}

// ---- script accessors ----

int CStdLabelCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdLabelCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  Repaint();
  return 1;
}

int CStdLabelCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }

int CStdLabelCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  Repaint();
  return 1;
}

int CStdLabelCtrl::getTransparent(std::u16string& out) { return ReturnBool(out, m_bTransparent); }

int CStdLabelCtrl::setTransparent(const std::u16string& text) {
  m_bTransparent = ToBool(text);
  Repaint();
  return 1;
}

int CStdLabelCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }

int CStdLabelCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  Repaint();
  return 1;
}

int CStdLabelCtrl::getBorderColor(std::u16string& out) { return ReturnStr(out, m_BorderColor.ToPropertyString()); }

int CStdLabelCtrl::setBorderColor(const std::u16string& text) {
  m_BorderColor.FromPropertyString(CString(text));
  Repaint();
  return 1;
}

int CStdLabelCtrl::getBorderType(std::u16string& out) { return ReturnInt(out, m_nBorderType); }

int CStdLabelCtrl::setBorderType(const std::u16string& text) {
  m_nBorderType = ToInt(text);
  Repaint();
  return 1;
}

// The area to refresh belongs to the parent's window, so nothing happens before Create has stored
// its handle. The setters call this freely for that reason.
void CStdLabelCtrl::Repaint() {
  if (!m_hParentWnd) return;
  const CRect r = m_rcRect.GetRect();
  ::InvalidateRect(m_hParentWnd, &r, TRUE);
}

// ---- placement ----

void CStdLabelCtrl::SetRect(RECT* rect) {
  if (!rect || !m_hParentWnd) return;
  // The old area is read before CopyRect overwrites it. Both areas are invalidated: the old one to
  // remove the label, the new one to show it.
  const CRect old = m_rcRect.GetRect();
  ::InvalidateRect(m_hParentWnd, &old, FALSE);
  ::InvalidateRect(m_hParentWnd, rect, FALSE);
  m_rcRect.CopyRect(rect);  // where it shows now: the rectangle's zoom stays
}

BOOL CStdLabelCtrl::Create(HWND parent, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // No window is created and the id goes unused; keeping the parent's handle is what brings the
  // label to life, as Repaint and SetRect do nothing without it.
  m_hParentWnd = parent;
  if (form) form->AdjustZoom(m_rcRect);
  m_hCtrlWnd = nullptr;
  return TRUE;
}

int CStdLabelCtrl::ReDraw() {
  Repaint();
  return 1;
}

// ---- painting and the mouse ----

void CStdLabelCtrl::OnDrawProc(CDC* dc, RECT*, CColorRes&) {
  if (!dc || !m_bShow) return;
  CRect r = m_rcRect.GetRect();
  const CPoint scroll = ScrollPos(m_hParentWnd);
  // Moves the label with the scrolled parent: scrolled down by 30, a label whose top is 100 is
  // drawn at 70.
  r.OffsetRect(-scroll.x, -scroll.y);
  Paint(dc, r, m_ZoomFont.GetFont());
}

// A null font leaves the one already selected in the device context. With the border on, the text
// area loses one pixel on each side, whatever the border type.
void CStdLabelCtrl::Paint(CDC* dc, CRect r, CFont* font) {
  if (!m_bTransparent) dc->FillSolidRect(&r, m_BackColor.GetColor());
  if (m_bBorder) {
    DrawBorder(dc, r);
    r.DeflateRect(1, 1);
  }
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  // A theme's colour follows what the text is drawn on: where it would not read (the theme's label
  // colour on a panel of a fixed colour) it gives way to black or white. A fixed colour is the
  // form's own choice and stays.
  COLORREF text = m_ForeColor.GetColor();
  if (m_ForeColor.IsResource())
    text = rastwick::ReadableOn(text, m_bTransparent ? ColourBehind(GetParentControl(), m_pFormCtrl) : m_BackColor.GetColor());
  const COLORREF oldText = dc->SetTextColor(text);
  if (m_pBrushwright) {
    // DT_VCENTER works only together with DT_SINGLELINE, so the text is always one line.
    const int format = static_cast<int>(AlignFormat(m_nAlign) | DT_SINGLELINE | DT_VCENTER);
    if (m_bTransparent) {
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, BWS_NORMAL);
    } else {
      // Both branches use the same text call; an opaque label also sets the background colour
      // around it and puts the old one back.
      const COLORREF oldBack = dc->SetBkColor(m_BackColor.GetColor());
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, BWS_NORMAL);
      dc->SetBkColor(oldBack);
    }
  }
  // The context is shared with whatever is drawn next, so colour and font are restored.
  // ReportPrint also needs its local font out of the context before that font is destroyed.
  dc->SetTextColor(oldText);
  if (oldFont) dc->SelectObject(oldFont);
}

void CStdLabelCtrl::DrawBorder(CDC* dc, const CRect& r) {
  const UINT edge = EdgeOf(m_nBorderType);
  // Flat, and kinds this version does not know, draw the one-pixel frame.
  if (!edge) {
    dc->Draw3dRect(&r, m_BorderColor.GetColor(), m_BorderColor.GetColor());
    return;
  }
  // DrawEdge wants a rectangle it may change, and r is const, hence the copy.
  CRect area = r;
  dc->DrawEdge(&area, edge, BF_RECT);
}

int CStdLabelCtrl::OnMouseProc(MSG* message) {
  // 0 tells the caller the label did not take the message, as for a disabled label or one being
  // designed.
  if (!message || !m_bEnable || IsDesignMode()) return 0;
  for (const MouseEvent& event : kMouseEvents) {
    if (event.message != message->message) continue;
    POINT pt = message->pt;
    if (m_hParentWnd) ::ScreenToClient(m_hParentWnd, &pt);
    // The event gets coordinates from the label's own corner: a click at 130,45 in the parent on a
    // label placed at 100,40 arrives as 30,5.
    EventCall(event.name, nullptr, "ii", pt.x - m_rcRect.left(), pt.y - m_rcRect.top());
    return 1;
  }
  return 0;
}

// ---- report printing ----

int CStdLabelCtrl::ReportPages(const CRealRect& rect, int pageHeight) {
  // A height of zero or less cannot be divided by and counts as a single page.
  if (pageHeight <= 0) return 1;
  // Counted by the bottom edge, the edge that decides the page the control prints on, so that
  // a control across a page break is not left out of the page count.
  return rect.bottom() / pageHeight + 1;
}

BOOL CStdLabelCtrl::ReportPlace(const CRealRect& rect, CPrintInfo* info, int pageHeight, double scale, int printAll,
                                CRect& out) {
  if (!info) return FALSE;
  // Counted from 0, while m_nCurPage counts from 1, hence the + 1 in the comparison. ReportPages
  // uses the same division, so the page chosen here is always within its count.
  const int page = pageHeight > 0 ? rect.bottom() / pageHeight : 0;
  // With printAll the page test is skipped, but the position is still reckoned from the top of the
  // control's own page.
  if (!printAll && static_cast<UINT>(page + 1) != info->m_nCurPage) return FALSE;
  const CRect& area = info->m_rectDraw;
  // Takes off the pages before this one. With a page height of 1000, a control from 1100 to 1250
  // has page 1 and shift 1000; at scale 2 in an area whose top is 50, it runs from 250 to 550 on
  // the second sheet.
  const int shift = page * pageHeight;
  out.left = static_cast<int>(area.left + scale * rect.left());
  out.right = static_cast<int>(area.left + scale * rect.right());
  out.top = static_cast<int>(area.top + scale * (rect.top() - shift));
  out.bottom = static_cast<int>(area.top + scale * (rect.bottom() - shift));
  return TRUE;
}

int CStdLabelCtrl::IsReportCtrl() { return 1; }

int CStdLabelCtrl::ReportGetMaxPage(int pageHeight) { return ReportPages(m_rcRect, pageHeight); }

void CStdLabelCtrl::ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int, int printAll) {
  CRect r;
  if (!dc || !m_bShow || !ReportPlace(m_rcRect, info, pageHeight, scale, printAll, r)) return;
  LOGFONT lf{};
  CFont printFont;
  if (m_ZoomFont.GetLogFont(&lf)) {
    // Only the local copy is scaled, so the font used on the screen keeps its size.
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * scale + 0.001);
    printFont.CreateFontIndirect(&lf);
  }
  // If no print font could be made, Paint gets null and uses the font the device context already
  // has.
  Paint(dc, r, printFont.GetSafeHandle() ? &printFont : nullptr);
}
