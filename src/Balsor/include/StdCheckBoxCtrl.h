// CStdCheckBoxCtrl ("Standard.CheckBoxCtrl.1"): the check box of a form. A platform check box
// whose label the control paints through the shared painter. A click toggles it, writes
// CheckValue into the field bound to "TextField" when it becomes checked, and raises OnClick.
#pragma once

#include <string>

#include "CheckLook.h"
#include "CtrlBindableBase.h"
#include "platform/button.h"

class IField;

// CheckState values.
enum : int { CHECK_UNCHECKED = 0, CHECK_CHECKED = 1, CHECK_INDETERMINATE = 2 };
// Style values of the check box.
enum : int { CHECKSTYLE_GENERAL = 0, CHECKSTYLE_AUTOCHECK = 1, CHECKSTYLE_3STATE = 2 };

class CStdCheckBoxCtrl : public CButton, public CCtrlBindableBase {
 public:
  CStdCheckBoxCtrl();
  ~CStdCheckBoxCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);
  virtual int getCheckState(std::u16string& out);
  virtual int setCheckState(const std::u16string& text);
  virtual int getStyle(std::u16string& out);
  virtual int setStyle(const std::u16string& text);
  virtual int getCheckValue(std::u16string& out);
  virtual int setCheckValue(const std::u16string& text);

  // Window side
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  void OnThemeChanged() override;

  int GetCheckState() const { return m_nCheckState; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  void OnClicked();
  // CheckValue into value 0 of the text field, when one is bound.
  void WriteCheckValue();

  CString m_strText;
  int m_nCheckState = CHECK_UNCHECKED;
  int m_nStyle = CHECKSTYLE_AUTOCHECK;
  int m_nAlign = 0;  // 0 left, 1 centre, 2 right
  CString m_strCheckValue;
  IField* m_pTextField = nullptr;  // not owned; taken at run time
  CCheckLook m_Look;
};
