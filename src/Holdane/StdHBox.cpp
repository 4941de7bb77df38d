#include "StdHBox.h"

#include "api/FormCtrl.h"

namespace {

const char kClassId[] = "{8353188E-81B7-4cba-93CC-C353F33AA0D0}";
const char kProgId[] = "Standard.HBox.1";

}  // namespace

CStdHBox::CStdHBox() : CStdBox(true, "Up", "Down", "StdHBox") { DefineClass(kClassId, kProgId); }

void CStdHBox::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("TopHeight", "Appearance", "i", EDITOR_TEXT, "", "", &CStdHBox::getTopHeight, &CStdHBox::setTopHeight,
              "");
  AddProperty("Border", "Appearance", "b", EDITOR_CHECK, "", "", &CStdHBox::getBorder, &CStdHBox::setBorder,
              "Border");
}

int CStdHBox::getTopHeight(std::u16string& out) { return ReturnInt(out, GetFirstSize()); }

int CStdHBox::setTopHeight(const std::u16string& text) {
  SetFirstSize(ToInt(text), !m_pFormCtrl || !m_pFormCtrl->IsLoading());
  return 1;
}

int CStdHBox::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }

int CStdHBox::setBorder(const std::u16string& text) {
  m_bBorder = ToInt(text);
  if (m_hWnd) ModifyStyle(m_bBorder ? 0 : WS_BORDER, m_bBorder ? WS_BORDER : 0, SWP_FRAMECHANGED);
  return 1;
}

DWORD CStdHBox::PrepareBorder() {
  ShowBorder(false);
  return m_bBorder ? WS_BORDER : 0;
}
