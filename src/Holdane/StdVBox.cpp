/*
 * Presents a box with panes "Left" and "Right" as a form control whose first-pane size and border
 * are set and read as text. The size goes through the box's own accessors, while the border choice
 * is also kept in a field.
 */
#include "StdVBox.h"

namespace {

const char kClassId[] = "{AD8737E6-9BBA-40a4-81A2-A0962221796A}";
const char kProgId[] = "Standard.VBox.1";

}  // namespace

CStdVBox::CStdVBox() : CStdBox(false, "Left", "Right", "StdVBox") { DefineClass(kClassId, kProgId); }

void CStdVBox::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("LeftWidth", "Appearance", "i", EDITOR_TEXT, "", "", &CStdVBox::getLeftWidth, &CStdVBox::setLeftWidth,
              "");
  AddProperty("Border", "Appearance", "b", EDITOR_CHECK, "", "", &CStdVBox::getBorder, &CStdVBox::setBorder,
              "Border");
}

int CStdVBox::getLeftWidth(std::u16string& out) { return ReturnInt(out, GetFirstSize()); }

int CStdVBox::setLeftWidth(const std::u16string& text) {
  SetFirstSize(ToInt(text), true);
  return 1;
}

int CStdVBox::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }

int CStdVBox::setBorder(const std::u16string& text) {
  // Stored before it is applied, so PrepareBorder can apply the same choice again; a non-zero
  // number such as -1 shows the border.
  m_bBorder = ToInt(text);
  ShowBorder(m_bBorder != 0);
  return 1;
}

// Repeats setBorder's last step from the stored value, which stays unchanged.
DWORD CStdVBox::PrepareBorder() {
  ShowBorder(m_bBorder != 0);
  return 0;
}
