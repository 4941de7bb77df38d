/*
 * Holds what check-style buttons have in common: text and alignment, window creation, painting and
 * the link to a bound field. A derived class supplies the platform style bits to CreateButton and
 * handles clicks in OnClicked. At run time FindBindables fetches the field, and WriteCheckValue
 * later writes to it, doing nothing until then. Colours pass through m_Look, whose brush has to be
 * rebuilt whenever the background colour changes.
 */
#include "StdCheckButtonCtrl.h"

#include "Field.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/win.h"

namespace {

// Check boxes and radio buttons share the button's class id; the ProgID tells them apart.
const char kClassId[] = "{109DA323-1CF7-4d1e-861F-61D363F83CCD}";
const char kTextField[] = "TextField";

}  // namespace

CStdCheckButtonCtrl::CStdCheckButtonCtrl(const char* progId) {
  DefineClass(kClassId, progId);
  m_BackColor.FromID(2);
  // The brush is made from the colour just set, so it must come second.
  m_Look.MakeBrush(m_BackColor.GetColor());
  AddBindable(kTextField, 1);
}

// ---- script accessors ----

int CStdCheckButtonCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdCheckButtonCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  return 1;
}

int CStdCheckButtonCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }

int CStdCheckButtonCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdCheckButtonCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  // Rebuilt before the repaint, which would otherwise still use a brush of the old colour.
  m_Look.MakeBrush(m_BackColor.GetColor());
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

// ---- life cycle ----

BOOL CStdCheckButtonCtrl::CreateButton(HWND parent, IFormCtrl* form, UINT id, DWORD buttonStyle, const char* what) {
  // Replaces an existing window with one built from the stored properties. The last argument
  // serves just to name the control in the error log.
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | buttonStyle;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, "BUTTON", m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", what);
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  // A new platform button starts unchecked, so the stored state is put back into it.
  SetCheck(m_nCheckState);
  return TRUE;
}

void CStdCheckButtonCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  // In design mode m_pTextField is not fetched here, so editing a form does not write values to
  // data fields.
  if (!IsRunTime()) return;
  m_pTextField = GetBind(kTextField);
  // A button that starts checked gives its value to the field at once.
  if (m_nCheckState != 0) WriteCheckValue();
}

void CStdCheckButtonCtrl::OnThemeChanged() {
  // The colour is asked for again because a theme change can give it another value.
  m_Look.MakeBrush(m_BackColor.GetColor());
  ReDraw();
}

void CStdCheckButtonCtrl::WriteCheckValue() {
  // The field taken at run time, as long as the item is still bound to it.
  if (!m_pTextField || GetBind(kTextField) != m_pTextField) return;
  m_pTextField->SetAtValid(0, m_strCheckValue);
}

// ---- messages ----

BOOL CStdCheckButtonCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    if (result) *result = 0;
    return TRUE;
  }
  // The platform numbers its colour requests consecutively, so one range test catches them. The
  // answer is the background brush, passed back through result.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const LRESULT brush =
        m_Look.CtlColor(reinterpret_cast<HDC>(wParam), m_ForeColor.GetColor(), m_BackColor.GetColor());
    if (result) *result = brush;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CStdCheckButtonCtrl::OnPaint() {
  m_Look.Paint(*this, m_ZoomFont, m_ForeColor.GetColor(), m_BackColor.GetColor(), m_strText, m_nAlign);
}

// Claims the background is erased and leaves the whole area to OnPaint, which avoids flicker.
BOOL CStdCheckButtonCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
