/*
 * Puts an up and a down button at the right edge of a numeric edit box. VerticalAlign computes the
 * two button rectangles and narrows the text area, and painting, cursor choice and mouse presses
 * all work from those rectangles. A press only marks a button as down; the release runs StepValue,
 * where the script's OnButtonClick may supply the new text, and otherwise the number moves by the
 * increment and is held to the limit in that direction. Enter holds a typed number to both limits.
 */
#include "StdSpinEditCtrl.h"

#include <cstdlib>

#include "Brushwright.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/win.h"
#include "platform/windowdc.h"

namespace {
const char kClassId[] = "{6523F1A8-CBD0-44e9-B2EB-E47698FE1085}";
const char kProgId[] = "Standard.SpinEditCtrl.1";

// The standard decimal reading: it stops at the first character that does not fit (0 for none).
double ToDouble(const CString& text) { return std::strtod(text.c_str(), nullptr); }
double ToDouble(const std::u16string& text) { return ToDouble(CString(text)); }
}  // namespace

CStdSpinEditCtrl::CStdSpinEditCtrl() { DefineClass(kClassId, kProgId); }

CStdSpinEditCtrl::~CStdSpinEditCtrl() = default;

void CStdSpinEditCtrl::InitTypeLibrary() {
  CStdCurEditCtrl::InitTypeLibrary();
  using C = CStdSpinEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Increase", kCat, "i", EDITOR_TEXT, "", "", &C::getIncrease, &C::setIncrease, "Increase");
  AddProperty("RangeMax", kCat, "i", EDITOR_TEXT, "", "", &C::getRangeMax, &C::setRangeMax, "RangeMax");
  AddProperty("RangeMin", kCat, "i", EDITOR_TEXT, "", "", &C::getRangeMin, &C::setRangeMin, "RangeMin");
  AddEvent("OnButtonClick", "(self, strValue, bUp)", "Invoked when button click");
}

CString CStdSpinEditCtrl::FormatValue(double value) const {
  // A negative decimal count is taken as 0. The property getters format this way too, so a stored
  // 0.126 with two decimals reads back as "0.13" while the full number is still used for stepping.
  return CString::Formatted("%.*f", std::max(0, m_nDecimal), value);
}

int CStdSpinEditCtrl::getIncrease(std::u16string& out) { return ReturnStr(out, FormatValue(m_dIncrease)); }
int CStdSpinEditCtrl::setIncrease(const std::u16string& text) {
  m_dIncrease = ToDouble(text);
  return 1;
}

int CStdSpinEditCtrl::getRangeMax(std::u16string& out) { return ReturnStr(out, FormatValue(m_dRangeMax)); }
int CStdSpinEditCtrl::setRangeMax(const std::u16string& text) {
  m_dRangeMax = ToDouble(text);
  return 1;
}

int CStdSpinEditCtrl::getRangeMin(std::u16string& out) { return ReturnStr(out, FormatValue(m_dRangeMin)); }
int CStdSpinEditCtrl::setRangeMin(const std::u16string& text) {
  m_dRangeMin = ToDouble(text);
  return 1;
}

void CStdSpinEditCtrl::VerticalAlign() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // With a client width of 100 and a thumb of 16, the down button covers 84 to 100 and the up
  // button 69 to 85, so column 84 belongs to both.
  const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
  m_rcDown.SetRect(client.right - thumb, client.top, client.right, client.bottom);
  // The two buttons share one pixel column.
  m_rcUp.SetRect(client.right - 2 * thumb + 1, client.top, client.right - thumb + 1, client.bottom);
  CRect line = CEditLook::CenteredLine(*this, m_ZoomFont);
  line.right -= 2 * thumb + 1;
  SetRectNP(&line);
}

void CStdSpinEditCtrl::StepValue(int up) {
  CString result;
  const int ran = EventCall("OnButtonClick", &result, "sb", &m_strText, up ? 1 : 0);
  // A handler that returns text replaces the built-in step, and its text is passed on without the
  // range limits. An empty answer falls through to the normal step.
  if (ran && !result.IsEmpty()) {
    CStdCurEditCtrl::setText(result.ToUtf16());
    EventCall("OnChange", nullptr, "s", &m_strText);
    return;
  }
  double value = ToDouble(m_strText);
  if (up) {
    value += m_dIncrease;
    // Only the limit in the direction of the step is tested: 9 plus 3 with a maximum of 10 gives
    // 10, but a value far below the minimum may still be below it after an up step.
    if (value > m_dRangeMax) value = m_dRangeMax;
  } else {
    value -= m_dIncrease;
    if (value < m_dRangeMin) value = m_dRangeMin;
  }
  CStdCurEditCtrl::setText(FormatValue(value).ToUtf16());
  EventCall("OnChange", nullptr, "s", &m_strText);
}

BOOL CStdSpinEditCtrl::PreTranslateMessage(MSG* msg) {
  if (m_hWnd && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    double value = ToDouble(m_strText);
    // Written as a negation so that "nan", which strtod accepts, also ends up at the maximum. The
    // minimum is applied second and wins if the two limits cross.
    if (!(value <= m_dRangeMax)) value = m_dRangeMax;
    if (m_dRangeMin > value) value = m_dRangeMin;
    CStdCurEditCtrl::setText(FormatValue(value).ToUtf16());
  }
  return CStdCurEditCtrl::PreTranslateMessage(msg);
}

// ---- painting and mouse ----

void CStdSpinEditCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC mem(&paint, &client);
  mem.FillSolidRect(&client, m_BackColor);
  // The edit's own painting fills its whole client area, so the buttons go on top of it.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
  IBrushwright* painter = m_pFormCtrl ? m_pFormCtrl->GetBrushwright() : nullptr;
  if (!painter) return;
  const COLORREF corner = m_pFormCtrl->GetBackColor();
  painter->DrawSpinButton(&mem, &m_rcUp, 1, m_BackColor, m_ForeColor, corner, m_bUpPressed ? BWS_PRESSED : BWS_NORMAL);
  painter->DrawSpinButton(&mem, &m_rcDown, 0, m_BackColor, m_ForeColor, corner,
                          m_bDownPressed ? BWS_PRESSED : BWS_NORMAL);
}

void CStdSpinEditCtrl::OnMouseMove(UINT flags, CPoint pt) {
  // OnSetCursor is given no position, so it tests the one kept here.
  m_ptMouse = pt;
  CStdCurEditCtrl::OnMouseMove(flags, pt);
}

BOOL CStdSpinEditCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (!m_bEnable) return FALSE;
  if (wnd == this && (m_rcUp.PtInRect(m_ptMouse) || m_rcDown.PtInRect(m_ptMouse))) {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CStdCurEditCtrl::OnSetCursor(wnd, hitTest, message);
}

void CStdSpinEditCtrl::PressAt(CPoint pt) {
  // The up button is tested first and so gets the pixel column the two share.
  if (m_rcUp.PtInRect(pt)) m_bUpPressed = 1;
  else if (m_rcDown.PtInRect(pt)) m_bDownPressed = 1;
  else return;
  Invalidate(TRUE);
}

void CStdSpinEditCtrl::OnLButtonDown(UINT flags, CPoint pt) {
  PressAt(pt);
  CStdCurEditCtrl::OnLButtonDown(flags, pt);
}

void CStdSpinEditCtrl::OnLButtonDblClk(UINT flags, CPoint pt) {
  // The second click of a fast pair arrives as a double click, not as a button down. Without this,
  // rapid clicking would lose every other step.
  PressAt(pt);
  CStdCurEditCtrl::OnLButtonDblClk(flags, pt);
}

void CStdSpinEditCtrl::OnLButtonUp(UINT flags, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // Where the button is released does not matter: a press inside a button always steps.
  if (m_bUpPressed) {
    StepValue(1);
    // Cleared only after the step, so a repaint while the script's handlers run still shows the
    // button down.
    m_bUpPressed = 0;
    Invalidate(TRUE);
  } else if (m_bDownPressed) {
    StepValue(0);
    m_bDownPressed = 0;
    Invalidate(TRUE);
  }
  CStdCurEditCtrl::OnLButtonUp(flags, pt);
}
