// CStdSliderCtrl ("Standard.SliderCtrl.1"): the system track bar with its range and position as
// script properties; a move of the thumb by the user raises OnPosChanged.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "platform/trackbar.h"

class CStdSliderCtrl : public CSliderCtrl, public CCtrlBase {
 public:
  CStdSliderCtrl();
  ~CStdSliderCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getMinPos(std::u16string& out);
  virtual int setMinPos(const std::u16string& text);
  virtual int getMaxPos(std::u16string& out);
  virtual int setMaxPos(const std::u16string& text);
  virtual int getCurPos(std::u16string& out);
  virtual int setCurPos(const std::u16string& text);

  void InitTypeLibrary() override;
  int setBackColor(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  int m_nMinPos = 0;
  int m_nMaxPos = 100;
  int m_nCurPos = 50;  // the position last set through the property
  CBrush m_BackBrush;
};
