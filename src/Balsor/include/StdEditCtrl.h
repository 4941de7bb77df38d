// CStdEditCtrl ("Standard.EditCtrl.1"): the single- and multi-line text box of a form. Its text is
// bound to one field ("TextField"), limited to MaxLen code-page bytes, painted in the essential
// colour when the input is required, centred vertically on one line; Enter fires OnEnter and
// moves along the form's tab order. A password edit marks its text and its field secret.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBindableBase.h"
#include "EditLook.h"
#include "platform/edit.h"

class IField;

class CStdEditCtrl : public CEdit, public CCtrlBindableBase {
 public:
  // Context-menu command ids fnCopyCut answers.
  static constexpr int kCmdCopy = 0xE122;
  static constexpr int kCmdCut = 0xE123;
  static constexpr int kCmdPaste = 0xE125;

  CStdEditCtrl();
  ~CStdEditCtrl() override;

  // Added on the window side, in their slot order.
  virtual void VerticalAlign();
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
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
  virtual int getAutoHScroll(std::u16string& out);
  virtual int setAutoHScroll(const std::u16string& text);
  virtual int fnCopyCut(int command, const char* text, CPoint& point);

  BOOL PreTranslateMessage(MSG* msg) override;

  // Control base
  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  void ReposWindow(const CRealRect& rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  int CanHasDesignFocus() override { return 1; }
  int NeedUpDownKey() override { return 1; }
  // No entries: the bindable base's design entries are not offered for edits.
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

  IField* GetBoundField() const { return m_pField; }
  const CString& GetStoredText() const { return m_strText; }

 protected:
  // Reflected notifications and colours of the edit window.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A one-line edit hands the wheel on to the window it sits in (a scroll panel scrolls).
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Change handling of every change the window reports (typing, paste, cut, reported WM_SETTEXT).
  virtual void OnChange();
  virtual void OnKillfocus();
  virtual void OnMaxtext();
  virtual void OnSetfocus();
  virtual HBRUSH CtlColor(CDC* dc);
  // The length the key filter holds against MaxLen.
  virtual int LimitLength();
  // The background the control is painted in now.
  COLORREF FaceColor() const;
  void WriteField(const CString& text);
  // Sets the window text; a change the window reports for it is not handled again.
  void SetWindowTextQuiet(const CString& text);
  void MarkSecret();
  BOOL IsCtrlDown() const;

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
  int m_bAutoHScroll = 1;
  int m_nQuiet = 0;  // > 0 while the control sets the window text itself

 private:
  CEditLook::State LookState() const;
  CEditLook m_Look;
};
