// CStdEditBase: the form surface the edit and the mask edit share: the bound field ("TextField"),
// the properties of alignment, case, length, border, password, read-only, multi-line, the
// essential and focus colours and Enter moving along the tab order, the window style they give,
// the clipboard keys and the look. Each control adds its own window and its own text handling.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBindableBase.h"
#include "EditLook.h"

class CEdit;
class IField;

class CStdEditBase : public CCtrlBindableBase {
 public:
  CStdEditBase(const char* classId, const char* progId);

  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);
  virtual int getCase(std::u16string& out);
  virtual int setCase(const std::u16string& text);
  virtual int getMaxLen(std::u16string& out);
  virtual int setMaxLen(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getPassword(std::u16string& out);
  virtual int setPassword(const std::u16string& text);
  virtual int getReadOnly(std::u16string& out);
  virtual int setReadOnly(const std::u16string& text);
  virtual int getEssential(std::u16string& out);
  virtual int setEssential(const std::u16string& text);
  virtual int getMultiLine(std::u16string& out);
  virtual int setMultiLine(const std::u16string& text);
  virtual int getFocusColor(std::u16string& out);
  virtual int setFocusColor(const std::u16string& text);
  virtual int getEssentialColor(std::u16string& out);
  virtual int setEssentialColor(const std::u16string& text);
  virtual int getWhenEnterMoveToNext(std::u16string& out);
  virtual int setWhenEnterMoveToNext(const std::u16string& text);
  virtual void VerticalAlign() = 0;

  int setBackColor(const std::u16string& text) override;
  void ReposWindow(const CRealRect& rect) override;
  int CanHasDesignFocus() override { return 1; }

  IField* GetBoundField() const { return m_pField; }
  const CString& GetStoredText() const { return m_strText; }

 protected:
  // The edit window the control is.
  virtual CEdit& EditWindow() = 0;
  // Align, Case (with its description), MaxLen and Border, in the designer's order.
  void AddShapeProperties(const char* caseDescription);
  // Essential, EssentialColor and WhenEnterMoveToNext, then the events every edit fires.
  void AddEntryPropertiesAndEvents();
  // The window style of the properties both edits read the same way.
  DWORD EditStyle() const;
  // After the window is made: its font, the centred line, the limit.
  void FinishCreate();
  // Ctrl+A, C, V and X: each acts once, here, and never reaches the window (its own processing
  // would act a second time). A password is never copied. FALSE for any other key.
  BOOL ClipboardKey(WPARAM key);
  void WriteField(const CString& text);
  virtual HBRUSH CtlColor(CDC* dc);
  // The background the control is painted in now.
  COLORREF FaceColor() const;

  CString m_strText;
  int m_nAlign = 0;
  int m_bBorder = 1;
  int m_nMaxLen = 10;
  int m_nCase = 0;
  int m_bPassword = 0;
  int m_bReadOnly = 0;
  int m_bMultiLine = 0;
  int m_bEssential = 0;
  int m_bWhenEnterMoveToNext = 1;
  IField* m_pField = nullptr;  // not owned
  CColorRes m_FocusColor;
  CColorRes m_EssentialColor;

 private:
  CEditLook::State LookState() const;
  CEditLook m_Look;
};
