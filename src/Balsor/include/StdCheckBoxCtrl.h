// CStdCheckBoxCtrl ("Standard.CheckBoxCtrl.1"): the check box of a form. A platform check box
// whose label the control paints through the shared painter. A click toggles it, writes
// CheckValue into the field bound to "TextField" when it becomes checked, and raises OnClick.
#pragma once

#include <string>

#include "StdCheckButtonCtrl.h"

// CheckState values.
enum : int { CHECK_UNCHECKED = 0, CHECK_CHECKED = 1, CHECK_INDETERMINATE = 2 };
// Style values of the check box.
enum : int { CHECKSTYLE_GENERAL = 0, CHECKSTYLE_AUTOCHECK = 1, CHECKSTYLE_3STATE = 2 };

class CStdCheckBoxCtrl : public CStdCheckButtonCtrl {
 public:
  CStdCheckBoxCtrl();
  ~CStdCheckBoxCtrl() override;

  // Added on the window side, in their slot order, after the shared ones.
  virtual int getCheckState(std::u16string& out);
  virtual int setCheckState(const std::u16string& text);
  virtual int getStyle(std::u16string& out);
  virtual int setStyle(const std::u16string& text);
  virtual int getCheckValue(std::u16string& out);
  virtual int setCheckValue(const std::u16string& text);

  // Control side
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

 private:
  void OnClicked() override;

  int m_nStyle = CHECKSTYLE_AUTOCHECK;
};
