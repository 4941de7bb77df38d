// CStdMaskEditCtrl ("Standard.MaskEditCtrl.1"): input that follows a fixed pattern (codes,
// account and telephone numbers): the masked edit engine with the edit control's form surface.
// The bound field ("TextField") and OnChange get the input characters without the mask's
// literals; Text read by a script is the whole display. It can trim spaces and asks for an input
// language when it takes the focus.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBindableBase.h"
#include "EditLook.h"
#include "OXMaskedEdit.h"

class IField;

// IMEMode values.
enum : int { IME_DONTCARE = 0, IME_ENGLISH = 1, IME_KOREAN = 2 };

class CStdMaskEditCtrl : public COXMaskedEdit, public CCtrlBindableBase {
 public:
  CStdMaskEditCtrl();
  ~CStdMaskEditCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getMask(std::u16string& out);
  virtual int setMask(const std::u16string& text);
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
  virtual int getSpaceTrim(std::u16string& out);
  virtual int setSpaceTrim(const std::u16string& text);
  virtual int getIMEMode(std::u16string& out);
  virtual int setIMEMode(const std::u16string& text);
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

  BOOL PreTranslateMessage(MSG* msg) override;

  // Control base
  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  void ReposWindow(const CRealRect& rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;
  int CanHasDesignFocus() override { return 1; }
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;

  const CString& GetStoredText() const { return m_strText; }

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }

 private:
  void OnChange();
  void OnSetfocus();
  void VerticalAlign();
  // The input text with the case and the space trim applied: what the field receives.
  CString FieldText() const;
  CString Trimmed(const CString& text) const;
  void WriteField(const CString& text);
  CEditLook::State LookState() const;

  CString m_strText;
  int m_nAlign = 0;
  int m_bBorder = 1;
  int m_nMaxLen = 10;
  int m_nCase = 0;
  int m_nIMEMode = IME_DONTCARE;
  int m_bPassword = 0;
  int m_bReadOnly = 0;
  int m_bMultiLine = 0;
  int m_bEssential = 0;
  int m_bSpaceTrim = 0;
  int m_bWhenEnterMoveToNext = 1;
  IField* m_pField = nullptr;  // not owned
  CColorRes m_FocusColor;
  CColorRes m_EssentialColor;
  CEditLook m_Look;
};
