// CStdEditCtrl ("Standard.EditCtrl.1"): the single- and multi-line text box of a form. Its text is
// bound to one field ("TextField"), limited to MaxLen code-page bytes, painted in the essential
// colour when the input is required, centred vertically on one line; Enter fires OnEnter and
// moves along the form's tab order. A password edit marks its text and its field secret.
#pragma once

#include <string>

#include "StdEditBase.h"
#include "platform/edit.h"

class IField;

class CStdEditCtrl : public CEdit, public CStdEditBase {
 public:
  // Context-menu command ids fnCopyCut answers.
  static constexpr int kCmdCopy = 0xE122;
  static constexpr int kCmdCut = 0xE123;
  static constexpr int kCmdPaste = 0xE125;

  CStdEditCtrl();
  ~CStdEditCtrl() override;

  // Added on the window side, in their slot order.
  void VerticalAlign() override;
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  int setPassword(const std::u16string& text) override;
  virtual int getAutoHScroll(std::u16string& out);
  virtual int setAutoHScroll(const std::u16string& text);
  virtual int fnCopyCut(int command, const char* text, CPoint& point);

  BOOL PreTranslateMessage(MSG* msg) override;

  // Control base
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  int NeedUpDownKey() override { return 1; }
  // No entries: the bindable base's design entries are not offered for edits.
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

 protected:
  CEdit& EditWindow() override { return *this; }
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
  // The length the key filter holds against MaxLen.
  virtual int LimitLength();
  // Sets the window text; a change the window reports for it is not handled again.
  void SetWindowTextQuiet(const CString& text);
  void MarkSecret();
  BOOL IsCtrlDown() const;

  int m_bAutoHScroll = 1;
  int m_nQuiet = 0;  // > 0 while the control sets the window text itself
};
