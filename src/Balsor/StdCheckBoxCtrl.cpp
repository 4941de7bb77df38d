/*
 * Adds check box behaviour to the shared check button base: the styles, the three states and the
 * value given to a bound field. Clicks and script changes both end in m_nCheckState, which is the
 * state that counts, and the platform box is set to match it. Turning the box on sends its value
 * through WriteCheckValue; turning it off sends nothing, so the field keeps what it held.
 */
#include "StdCheckBoxCtrl.h"

#include "IScript.h"
#include "platform/win.h"

namespace {

const char kProgId[] = "Standard.CheckBoxCtrl.1";

// The platform button type of each Style; other values leave no type bits.
UINT ButtonType(int style) {
  switch (style) {
    // General and 3 State boxes do not change by themselves on a click, while AutoCheck boxes do.
    // OnClicked evens out the difference.
    case CHECKSTYLE_GENERAL: return BS_CHECKBOX;
    case CHECKSTYLE_AUTOCHECK: return BS_AUTOCHECKBOX;
    case CHECKSTYLE_3STATE: return BS_3STATE;
    default: return 0;
  }
}

}  // namespace

CStdCheckBoxCtrl::CStdCheckBoxCtrl() : CStdCheckButtonCtrl(kProgId) {}

CStdCheckBoxCtrl::~CStdCheckBoxCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdCheckBoxCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  // Text and Align use the accessors of CStdCheckButtonCtrl, the other properties those defined
  // below.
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

int CStdCheckBoxCtrl::getCheckState(std::u16string& out) { return ReturnInt(out, m_nCheckState); }

int CStdCheckBoxCtrl::setCheckState(const std::u16string& text) {
  m_nCheckState = ToInt(text);
  // An indeterminate box writes its value here too, whereas a click writes it just when the box
  // becomes checked. This setter fires no OnClick.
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
  // Changes the live window in place; before creation the stored number is enough, since Create
  // reads it.
  if (m_hWnd) SetButtonStyle(ButtonType(m_nStyle));
  return 1;
}

int CStdCheckBoxCtrl::getCheckValue(std::u16string& out) { return ReturnStr(out, m_strCheckValue); }

int CStdCheckBoxCtrl::setCheckValue(const std::u16string& text) {
  m_strCheckValue = CString(text);
  // A box that is already on passes the new value along at once, so the field does not keep the
  // old one.
  if (m_nCheckState != CHECK_UNCHECKED) WriteCheckValue();
  return 1;
}

// ---- life cycle ----

BOOL CStdCheckBoxCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  return CreateButton(parent, form, id, ButtonType(m_nStyle), "StdCheckBoxCtrl");
}

// ---- messages ----

void CStdCheckBoxCtrl::OnClicked() {
  // The control decides the state itself, whatever the platform type did, so that every style
  // toggles and an indeterminate box becomes unchecked.
  m_nCheckState = m_nCheckState == CHECK_UNCHECKED ? CHECK_CHECKED : CHECK_UNCHECKED;
  // An AutoCheck window has already toggled itself by now, so the computed state is set over it.
  // Unchecked becomes checked; checked and indeterminate both become unchecked.
  SetCheck(m_nCheckState);
  if (m_nCheckState == CHECK_CHECKED) WriteCheckValue();
  Invalidate(FALSE);
  // Fired last, so the script finds the new state and the written field.
  EventCall("OnClick", nullptr, "");
}
