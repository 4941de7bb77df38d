#include "StdRadioButtonCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "IScript.h"
#include "platform/win.h"

namespace {

const char kProgId[] = "Standard.RadioBoxCtrl.1";
const char kCheckCommand[] = "Check";

// The notices this process is sending now. The message number is open to anyone who can reach
// the window, and its parameter is an address: only an address handed out here is read.
std::vector<const RadioGroupNotice*>& NoticesInFlight() {
  static std::vector<const RadioGroupNotice*> notices;
  return notices;
}

bool IsOwnNotice(LPARAM lParam) {
  const auto& notices = NoticesInFlight();
  return std::find(notices.begin(), notices.end(), reinterpret_cast<const RadioGroupNotice*>(lParam)) !=
         notices.end();
}

UINT ButtonType(int style) { return style == RADIOSTYLE_RADIO ? BS_RADIOBUTTON : BS_AUTORADIOBUTTON; }

}  // namespace

CStdRadioButtonCtrl::CStdRadioButtonCtrl() : CStdCheckButtonCtrl(kProgId) {}

CStdRadioButtonCtrl::~CStdRadioButtonCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdRadioButtonCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getText,
              &CStdRadioButtonCtrl::setText, "Text");
  AddProperty("Align", "Appearance", "i", EDITOR_LIST, "Left\nCenter\nRight", "", &CStdRadioButtonCtrl::getAlign,
              &CStdRadioButtonCtrl::setAlign, "Text Alignment");
  AddProperty("CheckState", "Appearance", "i", EDITOR_LIST, "Unchecked\nChecked", "",
              &CStdRadioButtonCtrl::getCheckState, &CStdRadioButtonCtrl::setCheckState, "RadioButton State");
  AddProperty("RadioGroup", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getRadioGroup,
              &CStdRadioButtonCtrl::setRadioGroup, "");
  AddProperty("CheckValue", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getCheckValue,
              &CStdRadioButtonCtrl::setCheckValue, "");
  AddEvent("OnClick", "(self)", "Invoked when button is clicked");
}

// ---- script accessors ----

int CStdRadioButtonCtrl::getCheckState(std::u16string& out) { return ReturnInt(out, m_nCheckState); }

int CStdRadioButtonCtrl::setCheckState(const std::u16string& text) {
  m_nCheckState = ToInt(text);
  if (!m_hWnd) return 1;  // the form file sets it before the window exists: no notice then
  if (m_nCheckState != 0) SendGroupNotice();
  SetCheck(m_nCheckState);
  Invalidate(FALSE);
  return 1;
}

int CStdRadioButtonCtrl::getStyle(std::u16string& out) { return ReturnInt(out, m_nStyle); }

int CStdRadioButtonCtrl::setStyle(const std::u16string& text) {
  m_nStyle = ToInt(text);
  return 1;
}

int CStdRadioButtonCtrl::getRadioGroup(std::u16string& out) { return ReturnStr(out, m_strRadioGroup); }

int CStdRadioButtonCtrl::setRadioGroup(const std::u16string& text) {
  m_strRadioGroup = CString(text);
  return 1;
}

int CStdRadioButtonCtrl::getCheckValue(std::u16string& out) { return ReturnStr(out, m_strCheckValue); }

int CStdRadioButtonCtrl::setCheckValue(const std::u16string& text) {
  m_strCheckValue = CString(text);
  if (m_hWnd) SetCheck(m_nCheckState);
  if (m_nCheckState != 0) WriteCheckValue();
  return 1;
}

// ---- life cycle ----

BOOL CStdRadioButtonCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // Each button starts a platform group of its own: grouping is by RadioGroup, not by order.
  return CreateButton(parent, form, id, WS_GROUP | ButtonType(m_nStyle), "StdRadioButtonCtrl");
}

// ---- the group ----

void CStdRadioButtonCtrl::SendGroupNotice() {
  const HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  const CString className = GetClassName();
  const RadioGroupNotice notice{className.c_str(), kCheckCommand, m_strRadioGroup.c_str(), 0};
  // The siblings are listed first: a receiver may change the window list while it is told.
  std::vector<HWND> siblings;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    siblings.push_back(child);
  NoticesInFlight().push_back(&notice);
  for (HWND sibling : siblings)
    if (::IsWindow(sibling))
      ::SendMessage(sibling, WM_RADIO_CHECK, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&notice));
  NoticesInFlight().pop_back();
}

LRESULT CStdRadioButtonCtrl::OnControlMessage(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) == m_hWnd || !IsOwnNotice(lParam)) return 1;
  const auto* notice = reinterpret_cast<const RadioGroupNotice*>(lParam);
  if (!notice->className || GetClassName() != notice->className) return 1;
  const bool check = notice->command && std::strcmp(notice->command, kCheckCommand) == 0;
  if (check && m_strRadioGroup != (notice->group ? notice->group : "")) return 1;
  m_nCheckState = 0;
  SetCheck(0);
  Invalidate(TRUE);
  return 1;
}

// ---- messages ----

void CStdRadioButtonCtrl::OnClicked() {
  m_nCheckState = 1;
  SendGroupNotice();
  WriteCheckValue();
  SetCheck(m_nCheckState);
  Invalidate(FALSE);
  EventCall("OnClick", nullptr, "");
}

LRESULT CStdRadioButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RADIO_CHECK) return OnControlMessage(wParam, lParam);
  return CButton::WindowProc(message, wParam, lParam);
}
