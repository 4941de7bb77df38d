// CStdCheckButtonCtrl: what the check box and the radio button of a form share. A platform
// button whose label is painted through CCheckLook, with Text and Align, a check state and a
// CheckValue written into the field bound to "TextField". Each kind decides what a click does.
#pragma once

#include <string>

#include "CheckLook.h"
#include "CtrlBindableBase.h"
#include "platform/button.h"

class IField;

class CStdCheckButtonCtrl : public CButton, public CCtrlBindableBase {
 public:
  // Added on the window side, in their slot order; the kinds add theirs after these.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);

  // Window side
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  int setBackColor(const std::u16string& text) override;
  void FindBindables() override;
  void OnThemeChanged() override;

  int GetCheckState() const { return m_nCheckState; }

 protected:
  explicit CStdCheckButtonCtrl(const char* progId);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  virtual void OnClicked() = 0;
  // The button window with the platform type bits `buttonStyle`; logs "Cannot Create <what>".
  BOOL CreateButton(HWND parent, IFormCtrl* form, UINT id, DWORD buttonStyle, const char* what);
  // CheckValue into value 0 of the text field, when one is bound.
  void WriteCheckValue();

  CString m_strText;
  int m_nCheckState = 0;  // 0 unchecked; above that, checked or indeterminate
  int m_nAlign = 0;       // 0 left, 1 centre, 2 right
  CString m_strCheckValue;

 private:
  IField* m_pTextField = nullptr;  // not owned; taken at run time
  CCheckLook m_Look;
};
