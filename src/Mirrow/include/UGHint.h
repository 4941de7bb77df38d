// CUGHint: the grid's tip window ("HintWnd"), a small top-most window of one line of text that
// the scroll bars show beside themselves while their thumb is dragged (the row or column the
// view would move to). It never takes the activation and stays inside its owner's client area.
#pragma once

#include "platform/mfc.h"

class CUGHint : public CWnd {
  DECLARE_DYNAMIC(CUGHint)

 public:
  // 1 when the window was made; `background` null: the system's tip colour.
  int Create(CWnd* owner, HBRUSH background = nullptr);
  int SetFont(CFont* font);
  int SetWindowAlign(int align);
  int SetTextAlign(int align);
  int SetTextColor(COLORREF color);
  int SetBackColor(COLORREF color);
  int SetText(const char* text, int update);
  const CString& GetText() const { return m_text; }
  // Places the window by its alignment at (x, y), at least `width` wide and as wide as its text.
  int MoveHintWindow(int x, int y, int width);
  int Show();
  int Hide();

  CWnd* m_owner = nullptr;

 protected:
  void OnPaint() override;

 private:
  int TextWidth();

  CString m_text;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_backColor = RGB(255, 255, 224);
  int m_windowAlign = 1;
  int m_textAlign = 1;
  CFont* m_font = nullptr;
  int m_lineHeight = 0;
};
