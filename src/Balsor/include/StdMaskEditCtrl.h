// CStdMaskEditCtrl ("Standard.MaskEditCtrl.1"): input that follows a fixed pattern (codes,
// account and telephone numbers): the masked edit engine with the edit control's form surface.
// The bound field ("TextField") and OnChange get the input characters without the mask's
// literals; Text read by a script is the whole display. It can trim spaces and asks for an input
// language when it takes the focus.
#pragma once

#include <string>

#include "StdEditBase.h"
#include "OXMaskedEdit.h"

class IField;

// IMEMode values.
enum : int { IME_DONTCARE = 0, IME_ENGLISH = 1, IME_KOREAN = 2 };

class CStdMaskEditCtrl : public COXMaskedEdit, public CStdEditBase {
 public:
  CStdMaskEditCtrl();
  ~CStdMaskEditCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getMask(std::u16string& out);
  virtual int setMask(const std::u16string& text);
  virtual int getSpaceTrim(std::u16string& out);
  virtual int setSpaceTrim(const std::u16string& text);
  virtual int getIMEMode(std::u16string& out);
  virtual int setIMEMode(const std::u16string& text);

  BOOL PreTranslateMessage(MSG* msg) override;

  // Control base
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

 protected:
  CEdit& EditWindow() override { return *this; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }

 private:
  void OnChange();
  void OnSetfocus();
  void VerticalAlign() override;
  // The input text with the case and the space trim applied: what the field receives.
  CString FieldText() const;
  CString Trimmed(const CString& text) const;

  int m_nIMEMode = IME_DONTCARE;
  int m_bSpaceTrim = 0;
};
