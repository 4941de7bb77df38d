/*
 * Draws a pane as a frame with four bars and turns clicks and arrow keys into changes of four
 * flags. The tables below tie each rectangle or key to its flags through member pointers, so
 * painting, clicking and key handling share one description of the picture. SetValue and GetValue
 * convert between the flags and their text form; a change to a flag only requests a repaint, and
 * OnPaint reads the flags afresh.
 */
#include "AxisVisibilityDlg.h"

#include <cstdio>

#include "platform/gdiobject.h"
#include "platform/windowdc.h"

namespace {

// Client pixels of the picture: the frame, its four bars, the centre and the corners.
const CRect kFrame(20, 20, 250, 150);
// Starts where the bars end: x from 61 to 209 and y from 41 to 129. PtInRect leaves out the right
// and bottom edges, so a click in the centre never also hits a bar.
const CRect kCentre(61, 41, 209, 129);

// The member pointer names the flag without an object, so one constant table serves every dialog
// instance through this->*flag.
struct Bar {
  CRect rect;
  const char* label;
  int CAxisVisibilityDlg::*flag;
};
// Neighbouring rectangles overlap by one pixel, so their outlines fall on one line: the left bar's
// last column is 60, which is the top bar's first.
const Bar kBars[] = {
    {CRect(20, 40, 61, 130), "Left", &CAxisVisibilityDlg::m_nLeft},
    {CRect(60, 20, 210, 41), "Top", &CAxisVisibilityDlg::m_nTop},
    {CRect(209, 40, 250, 130), "Right", &CAxisVisibilityDlg::m_nRight},
    {CRect(60, 129, 210, 150), "Bottom", &CAxisVisibilityDlg::m_nBottom},
};

struct Corner {
  CRect rect;
  int CAxisVisibilityDlg::*first;
  int CAxisVisibilityDlg::*second;
};
const Corner kCorners[] = {
    {CRect(20, 20, 61, 41), &CAxisVisibilityDlg::m_nLeft, &CAxisVisibilityDlg::m_nTop},
    {CRect(209, 20, 250, 41), &CAxisVisibilityDlg::m_nTop, &CAxisVisibilityDlg::m_nRight},
    {CRect(20, 129, 61, 150), &CAxisVisibilityDlg::m_nLeft, &CAxisVisibilityDlg::m_nBottom},
    {CRect(209, 129, 250, 150), &CAxisVisibilityDlg::m_nRight, &CAxisVisibilityDlg::m_nBottom},
};

struct ArrowKey {
  UINT key;
  int CAxisVisibilityDlg::*flag;
};
const ArrowKey kArrowKeys[] = {
    {VK_LEFT, &CAxisVisibilityDlg::m_nLeft},
    {VK_UP, &CAxisVisibilityDlg::m_nTop},
    {VK_RIGHT, &CAxisVisibilityDlg::m_nRight},
    {VK_DOWN, &CAxisVisibilityDlg::m_nBottom},
};

// Any nonzero value counts as on and becomes 0, so a flag loaded as 2 also switches off at the
// first click.
void Toggle(int& flag) { flag = flag ? 0 : 1; }

}  // namespace

void CAxisVisibilityDlg::SetValue(const CString& text) {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Parsing stops at the first part that does not fit, and the remaining sides stay 0: "1,1" gives
  // left and top on, right and bottom off. Old flags never survive a short text.
  std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom);
  m_nLeft = left, m_nTop = top, m_nRight = right, m_nBottom = bottom;
}

CString CAxisVisibilityDlg::GetValue() const {
  return CString::Formatted("%d,%d,%d,%d", m_nLeft, m_nTop, m_nRight, m_nBottom);
}

void CAxisVisibilityDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush blackBrush(RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&black);
  CBrush* oldBrush = dc.SelectObject(&white);
  CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.Rectangle(&client);
  dc.Rectangle(&kFrame);
  for (const Bar& bar : kBars) {
    const bool on = this->*bar.flag != 0;
    // A side that is on is filled black with white text, an off side the reverse; the text colour
    // must change along with the brush or the label would vanish.
    dc.SelectObject(on ? &blackBrush : &white);
    dc.Rectangle(&bar.rect);
    dc.SetTextColor(on ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CRect text = bar.rect;
    dc.DrawText(bar.label, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CPen thick(PS_SOLID, 3, RGB(0, 0, 0));
  dc.SelectObject(&thick);
  // The hollow brush makes the last rectangle an outline only; the thick pen marks the centre as a
  // clickable area of its own.
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(&kCentre);
  if (oldFont) dc.SelectObject(oldFont);
  // The original objects go back before the pens and brushes leave scope, because a GDI object
  // must not be deleted while it is selected into a device context.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CAxisVisibilityDlg::OnLButtonDown(UINT flags, CPoint pt) {
  if (!kFrame.PtInRect(pt)) {
    CDialog::OnLButtonDown(flags, pt);
    return;
  }
  for (const Bar& bar : kBars)
    if (bar.rect.PtInRect(pt)) {
      Toggle(this->*bar.flag);
      InvalidateRect(&bar.rect, FALSE);
    }
  if (kCentre.PtInRect(pt)) {
    // Inverts each side by itself rather than setting them alike: 1,0,0,1 becomes 0,1,1,0.
    for (const Bar& bar : kBars) Toggle(this->*bar.flag);
    InvalidateRect(&kFrame, FALSE);
  }
  for (const Corner& corner : kCorners)
    if (corner.rect.PtInRect(pt)) {
      Toggle(this->*corner.first);
      Toggle(this->*corner.second);
      InvalidateRect(&kFrame, FALSE);
    }
}

BOOL CAxisVisibilityDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN)
    for (const ArrowKey& arrow : kArrowKeys)
      if (msg->wParam == arrow.key) {
        // Returning TRUE keeps the key from the dialog's own handling, where arrow keys would move
        // the focus between controls.
        Toggle(this->*arrow.flag);
        Invalidate(FALSE);
        return TRUE;
      }
  return CDialog::PreTranslateMessage(msg);
}
