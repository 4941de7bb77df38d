// CStdMarqueeCtrl ("Standard.MarqueeCtrl.1"): a row of texts scrolling from right to left,
// starting over from the right edge once the last has left. The texts are the values of the
// field bound to "TextField" or those a script adds; the row stops under the mouse, the text
// under it takes the hover colour, and a click on a text raises OnClick with its index.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ColorRes.h"
#include "CtrlBindableBase.h"
#include "platform/button.h"

class IField;

class CStdMarqueeCtrl : public CButton, public CCtrlBindableBase {
 public:
  static constexpr UINT kTimerId = 2025;
  static constexpr int kTextGap = 20;

  CStdMarqueeCtrl();
  ~CStdMarqueeCtrl() override;

  // Added on the window side, in their slot order.
  virtual int fnAddText(void* args, const char* format, void*& result);
  virtual int fnRemoveAll(void* args, const char* format, void*& result);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getHoverColor(std::u16string& out);
  virtual int setHoverColor(const std::u16string& text);
  virtual int getSpeed(std::u16string& out);
  virtual int setSpeed(const std::u16string& text);
  virtual int getDelta(std::u16string& out);
  virtual int setDelta(const std::u16string& text);
  BOOL DestroyWindow() override;

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  // Takes the texts from the bound field.
  int Update() override;

  const std::vector<CString>& GetTexts() const { return m_texts; }
  int GetOffset() const { return m_nOffset; }
  BOOL IsHovering() const { return m_bHover; }
  // The boxes of the texts the row shows now, in client coordinates, with their indexes.
  std::vector<std::pair<int, CRect>> VisibleBoxes();

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  void OnMouseLeave() override;

 private:
  using Visit = std::function<void(int index, const CRect& box)>;
  // The texts from the right edge leftwards by the offset, each box handed to `visit`; whether
  // any text was reached.
  BOOL Walk(CDC* dc, const CRect& area, const Visit& visit);
  void Restart();
  void Click();

  CColorRes m_HoverColor;
  int m_bBorder = 1;
  std::vector<CString> m_texts;
  int m_nOffset = 0;
  CPoint m_ptMouse;
  int m_nSpeed = 20;
  int m_nDelta = 2;
  int m_bHover = 0;
  IField* m_pField = nullptr;  // not owned
};
