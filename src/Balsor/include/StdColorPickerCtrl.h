// CStdColorPickerCtrl ("Standard.ColorPickerCtrl.1"): one colour shown as a framed swatch with a
// drop button beside it; a click opens the colour chooser. The chosen colour goes to the field
// bound to "SelColorLong" (as a decimal COLORREF) and to OnColorChange.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBindableBase.h"
#include "platform/wnd.h"

class IField;

class CStdColorPickerCtrl : public CWnd, public CCtrlBindableBase {
 public:
  CStdColorPickerCtrl();
  ~CStdColorPickerCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getColorLong(std::u16string& out);
  virtual int setColorLong(const std::u16string& text);
  virtual int getColorString(std::u16string& out);
  virtual int setColorString(const std::u16string& text);

  BOOL PreTranslateMessage(MSG* msg) override;

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;

  COLORREF GetColor() const { return m_Color.GetColor(); }
  BOOL IsPressed() const { return m_bPressed; }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  // The colour set by a property: shown, written to the field, reported with the text and value.
  void Apply(const CString& text, COLORREF value);
  void Choose();
  void WriteField();

  IField* m_pField = nullptr;  // not owned
  CColorRes m_Color;
  int m_bPressed = 0;
};
