/*
 * Draws a rectangle, ellipse, triangle or four-cornered polygon straight onto the parent's
 * surface, with no window of its own. The setters store a value and ask the parent to repaint
 * through Repaint. The screen path, OnDrawProc, and the printing path, ReportPrint, differ only in
 * how they place the rectangle; both then call Paint.
 */
#include "StdShapeCtrl.h"

#include "StdLabelCtrl.h"
#include "api/FormCtrl.h"
#include "platform/gdi.h"
#include "platform/mfc.h"
#include "platform/win.h"

namespace {

const char kClassId[] = "{4E8CF184-E74A-4cb5-912A-D10619C317D7}";
const char kProgId[] = "Standard.ShapeCtrl.1";

}  // namespace

CStdShapeCtrl::CStdShapeCtrl() {
  DefineClass(kClassId, kProgId);
  // Create makes no window for this control; it only remembers the parent.
  m_nControlType |= TYPE_WINDOWLESS;
  m_BackColor.FromID(6);
  m_BorderColor.FromID(8);
}

CStdShapeCtrl::~CStdShapeCtrl() = default;

void CStdShapeCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Shape", "Appearance", "i", EDITOR_LIST, "Rectangle\nEllipse\nTriangle\nPolygon\n", "",
              &CStdShapeCtrl::getShape, &CStdShapeCtrl::setShape, "Select Shape");
  AddProperty("BorderWeight", "Appearance", "i", EDITOR_TEXT, "", "", &CStdShapeCtrl::getBorderWeight,
              &CStdShapeCtrl::setBorderWeight, "Border Weight");
  AddProperty("BorderColor", "Appearance", "s", EDITOR_COLOR, "", "", &CStdShapeCtrl::getBorderColor,
              &CStdShapeCtrl::setBorderColor, "Border Color");
  AddProperty("Transparent", "Appearance", "b", EDITOR_CHECK, "", "", &CStdShapeCtrl::getTransparent,
              &CStdShapeCtrl::setTransparent, "Transparent");
}

// ---- script accessors ----

int CStdShapeCtrl::getShape(std::u16string& out) { return ReturnInt(out, m_nShape); }

int CStdShapeCtrl::setShape(const std::u16string& text) {
  m_nShape = ToInt(text);
  Repaint();
  return 1;
}

int CStdShapeCtrl::getBorderWeight(std::u16string& out) { return ReturnInt(out, m_nBorderWeight); }

int CStdShapeCtrl::setBorderWeight(const std::u16string& text) {
  m_nBorderWeight = ToInt(text);
  Repaint();
  return 1;
}

int CStdShapeCtrl::getBorderColor(std::u16string& out) { return ReturnStr(out, m_BorderColor.ToPropertyString()); }

int CStdShapeCtrl::setBorderColor(const std::u16string& text) {
  m_BorderColor.FromPropertyString(CString(text));
  Repaint();
  return 1;
}

int CStdShapeCtrl::getTransparent(std::u16string& out) { return ReturnBool(out, m_bTransparent); }

int CStdShapeCtrl::setTransparent(const std::u16string& text) {
  m_bTransparent = ToBool(text);
  Repaint();
  return 1;
}

int CStdShapeCtrl::getBackColor(std::u16string& out) { return ReturnStr(out, m_BackColor.ToPropertyString()); }

int CStdShapeCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  Repaint();
  return 1;
}

void CStdShapeCtrl::Repaint() {
  // Before Create there is no parent to repaint, so a setter then only stores its value.
  if (!m_hParentWnd) return;
  const CRect r = m_rcRect.GetRect();
  ::InvalidateRect(m_hParentWnd, &r, TRUE);
}

BOOL CStdShapeCtrl::Create(HWND parent, IFormCtrl* form, UINT) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  m_hParentWnd = parent;
  if (form) form->AdjustZoom(m_rcRect);
  // Stays null, since there is no window. m_hParentWnd is the handle that painting and Repaint
  // work with.
  m_hCtrlWnd = nullptr;
  return TRUE;
}

// ---- painting ----

void CStdShapeCtrl::OnDrawProc(CDC* dc, RECT*, CColorRes&) {
  if (!dc || !m_bShow) return;
  CRect r = m_rcRect.GetRect();
  const CPoint scroll = ScrollPos(m_hParentWnd);
  // m_rcRect is in form coordinates, so the scroll position is taken off: with the form scrolled
  // down by 100, a top of 120 is drawn at 20.
  r.OffsetRect(-scroll.x, -scroll.y);
  Paint(dc, r);
}

void CStdShapeCtrl::Paint(CDC* dc, const CRect& r) {
  // Midpoints for the triangle and the polygon. A rectangle from (10, 10) to (110, 60) gives mx 60
  // and my 35.
  const int mx = r.left + (r.right - r.left) / 2;
  const int my = r.top + (r.bottom - r.top) / 2;
  // A weight of 0 still gives a line, since GDI draws a pen of width 0 one pixel wide.
  CPen pen(PS_SOLID, m_nBorderWeight, m_BorderColor.GetColor());
  CBrush fill;
  if (!m_bTransparent) fill.CreateSolidBrush(m_BackColor.GetColor());
  CPen* oldPen = dc->SelectObject(&pen);
  // The hollow brush leaves the inside untouched, so what lies behind shows through. The raw call
  // lets the stock brush and the own brush be selected, and later put back, in the same way.
  HGDIOBJ oldBrush = m_bTransparent ? ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(HOLLOW_BRUSH))
                                    : ::SelectObject(dc->GetSafeHdc(), fill.GetSafeHandle());
  switch (m_nShape) {
    case SHAPE_RECTANGLE: dc->Rectangle(&r); break;
    case SHAPE_ELLIPSE: dc->Ellipse(&r); break;
    case SHAPE_TRIANGLE: {
      const POINT points[] = {{mx, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
      dc->Polygon(points, 3);
      break;
    }
    case SHAPE_POLYGON: {
      // A diamond on the middles of the four sides: for the rectangle above, (60, 10), (110, 35),
      // (60, 60) and (10, 35).
      const POINT points[] = {{mx, r.top}, {r.right, my}, {mx, r.bottom}, {r.left, my}};
      dc->Polygon(points, 4);
      break;
    }
    default: break;  // an unknown shape draws nothing
  }
  ::SelectObject(dc->GetSafeHdc(), oldBrush);
  // The old pen and brush must be back before pen and fill are destroyed on return, because GDI
  // objects must not be deleted while selected.
  if (oldPen) dc->SelectObject(oldPen);
}

// ---- report printing ----

int CStdShapeCtrl::IsReportCtrl() { return 1; }

int CStdShapeCtrl::ReportGetMaxPage(int pageHeight) { return CStdLabelCtrl::ReportPages(m_rcRect, pageHeight); }

void CStdShapeCtrl::ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int, int printAll) {
  CRect r;
  // ReportPlace fills r with the place on the printed page; when it returns false, nothing is
  // drawn.
  if (!dc || !m_bShow || !CStdLabelCtrl::ReportPlace(m_rcRect, info, pageHeight, scale, printAll, r)) return;
  Paint(dc, r);
}
