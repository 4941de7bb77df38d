#include "StdCheckBoxCtrl.h"

#include "Field.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/win.h"

namespace {

// The check box shares the button's class id; the ProgID tells them apart.
const char kClassId[] = "{109DA323-1CF7-4d1e-861F-61D363F83CCD}";
const char kProgId[] = "Standard.CheckBoxCtrl.1";
const char kTextField[] = "TextField";

// The platform button type of each Style; other values leave no type bits.
UINT ButtonType(int style) {
  switch (style) {
    case CHECKSTYLE_GENERAL: return BS_CHECKBOX;
    case CHECKSTYLE_AUTOCHECK: return BS_AUTOCHECKBOX;
    case CHECKSTYLE_3STATE: return BS_3STATE;
    default: return 0;
  }
}

}  // namespace

CStdCheckBoxCtrl::CStdCheckBoxCtrl() {
  DefineClass(kClassId, kProgId);
  m_BackColor.FromID(2);
  m_Look.MakeBrush(m_BackColor.GetColor());
  AddBindable(kTextField, 1);
}

CStdCheckBoxCtrl::~CStdCheckBoxCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdCheckBoxCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CStdCheckBoxCtrl::getText, &CStdCheckBoxCtrl::setText,
              "Text");
  AddProperty("Align", "Appearance", "i", EDITOR_LIST, "Left\nCenter\nRight", "", &CStdCheckBoxCtrl::getAlign,
              &CStdCheckBoxCtrl::setAlign, "Text Alignment");
  AddProperty("Style", "Appearance", "i", EDITOR_LIST, "General\nAutoCheck\n3 State", "", &CStdCheckBoxCtrl::getStyle,
              &CStdCheckBoxCtrl::setStyle, "CheckBox Style");
  AddProperty("CheckState", "Appearance", "i", EDITOR_LIST, "Unchecked\nChecked\nIndeterminate", "",
              &CStdCheckBoxCtrl::getCheckState, &CStdCheckBoxCtrl::setCheckState, "CheckBox State");
  AddProperty("CheckValue", "Appearance", "s", EDITOR_TEXT, "", "", &CStdCheckBoxCtrl::getCheckValue,
              &CStdCheckBoxCtrl::setCheckValue, "");
  AddEvent("OnClick", "(self)", "Invoked when button is clicked");
}

// ---- script accessors ----

int CStdCheckBoxCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdCheckBoxCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  return 1;
}

int CStdCheckBoxCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }

int CStdCheckBoxCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdCheckBoxCtrl::getCheckState(std::u16string& out) { return ReturnInt(out, m_nCheckState); }

int CStdCheckBoxCtrl::setCheckState(const std::u16string& text) {
  m_nCheckState = ToInt(text);
  if (m_nCheckState != CHECK_UNCHECKED) WriteCheckValue();
  if (m_hWnd) {
    SetCheck(m_nCheckState);
    Invalidate(FALSE);
  }
  return 1;
}

int CStdCheckBoxCtrl::getStyle(std::u16string& out) { return ReturnInt(out, m_nStyle); }

int CStdCheckBoxCtrl::setStyle(const std::u16string& text) {
  m_nStyle = ToInt(text);
  if (m_hWnd) SetButtonStyle(ButtonType(m_nStyle));
  return 1;
}

int CStdCheckBoxCtrl::getCheckValue(std::u16string& out) { return ReturnStr(out, m_strCheckValue); }

int CStdCheckBoxCtrl::setCheckValue(const std::u16string& text) {
  m_strCheckValue = CString(text);
  if (m_nCheckState != CHECK_UNCHECKED) WriteCheckValue();
  return 1;
}

int CStdCheckBoxCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  m_Look.MakeBrush(m_BackColor.GetColor());
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

// ---- life cycle ----

BOOL CStdCheckBoxCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ButtonType(m_nStyle);
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, "BUTTON", m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create StdCheckBoxCtrl");
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  SetCheck(m_nCheckState);
  return TRUE;
}

void CStdCheckBoxCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pTextField = GetBind(kTextField);
  // A box that starts checked gives its value to the field at once.
  if (m_nCheckState != CHECK_UNCHECKED) WriteCheckValue();
}

void CStdCheckBoxCtrl::OnThemeChanged() {
  m_Look.MakeBrush(m_BackColor.GetColor());
  ReDraw();
}

void CStdCheckBoxCtrl::WriteCheckValue() {
  // The field taken at run time, as long as the item is still bound to it.
  if (!m_pTextField || GetBind(kTextField) != m_pTextField) return;
  m_pTextField->SetAtValid(0, m_strCheckValue);
}

// ---- messages ----

void CStdCheckBoxCtrl::OnClicked() {
  // The control decides the state itself, whatever the platform type did, so that every style
  // toggles and an indeterminate box becomes unchecked.
  m_nCheckState = m_nCheckState == CHECK_UNCHECKED ? CHECK_CHECKED : CHECK_UNCHECKED;
  SetCheck(m_nCheckState);
  if (m_nCheckState == CHECK_CHECKED) WriteCheckValue();
  Invalidate(FALSE);
  EventCall("OnClick", nullptr, "");
}

BOOL CStdCheckBoxCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    if (result) *result = 0;
    return TRUE;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const LRESULT brush =
        m_Look.CtlColor(reinterpret_cast<HDC>(wParam), m_ForeColor.GetColor(), m_BackColor.GetColor());
    if (result) *result = brush;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CStdCheckBoxCtrl::OnPaint() {
  m_Look.Paint(*this, m_ZoomFont, m_ForeColor.GetColor(), m_BackColor.GetColor(), m_strText, m_nAlign);
}

BOOL CStdCheckBoxCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
