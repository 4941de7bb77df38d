// CUGCnrBtn: the corner button of the grid engine, above the side heading and left of the top
// heading. It shows the heading cell (-1, -1), reports clicks to the engine, and lets the user
// drag its right edge to size the side heading and its bottom edge to size the top heading.
#pragma once

#include <memory>

#include "UGCell.h"
#include "UGTips.h"
#include "platform/mfc.h"

class CUGCtrl;
class CUGGridInfo;

class CUGCnrBtn : public CWnd {
  DECLARE_DYNAMIC(CUGCnrBtn)

 public:
  CUGCnrBtn();
  ~CUGCnrBtn() override;

  void Update();
  void Moved() {}

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint pt) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CheckForUserResize(CPoint pt);
  HCURSOR SizingCursor() const;

  std::unique_ptr<CUGCell> m_cell;
  CUGTips m_tips;
  int m_pressed = 0;
  int m_canSize = 0;
  int m_sizing = 0;
  int m_sizeSide = 0;  // the right edge sizes the side heading's width
  int m_sizeTop = 0;   // the bottom edge sizes the top heading's height
};
