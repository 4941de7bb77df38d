// CStdButtonCtrl ("Standard.ButtonCtrl.1"): the push button of a form. An owner-drawn platform
// button painted by the shared painter, with text, alignment, an optional bitmap from the image
// folder and a hover look. A click or Enter raises OnClick. With an access right set, the button
// is usable at run time only while the user holds that right on the form's screen code.
#pragma once

#include <string>

#include "BitmapRes.h"
#include "CtrlBase.h"
#include "platform/button.h"

class CStdButtonCtrl : public CButton, public CCtrlBase {
 public:
  CStdButtonCtrl();
  ~CStdButtonCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);
  virtual int getImageFile(std::u16string& out);
  virtual int setImageFile(const std::u16string& text);
  virtual int getImageDrawType(std::u16string& out);
  virtual int setImageDrawType(const std::u16string& text);
  virtual int getAcessRight(std::u16string& out);
  virtual int setAcessRight(const std::u16string& text);

  // Window side
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  void InitTypeLibrary() override;
  int setFont(const std::u16string& text) override;
  int setEnable(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  // The right names offered by AcessRight, one per line.
  static CString RightChoices();
  BOOL IsHover() const { return m_bHover; }
  const CBitmapRes& GetImage() const { return m_Image; }

 private:
  void LoadImage();
  // Enables the window as Enable and, at run time, the access right allow.
  void ApplyAccessRight();
  BOOL HoldsAccessRight();
  void DrawImageAndText(CDC* dc, const CRect& item, UINT format, int state);

  CString m_strText;
  int m_nAlign = 1;  // 0 left, 1 centre, 2 right
  CString m_strImageFile;
  int m_nImageDrawType = 0;  // 0 icon at the left, 1 centred, 2 stretched
  CBitmapRes m_Image;
  int m_nAccessRight = 0;  // 0 none, else the index of the right in the right list
  BOOL m_bHover = FALSE;
};
