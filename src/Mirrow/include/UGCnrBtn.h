// CUGCnrBtn: the corner button of the grid engine, above the side heading and left of the top
// heading. It shows the heading cell (-1, -1) and reports clicks to the engine.
#pragma once

#include <memory>

#include "UGCell.h"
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
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;

 private:
  std::unique_ptr<CUGCell> m_cell;
  int m_pressed = 0;
};
