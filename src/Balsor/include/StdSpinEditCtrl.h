// CStdSpinEditCtrl ("Standard.SpinEditCtrl.1"): the currency edit with two step buttons inside
// its right edge. The left button steps the number up by Increase, the right one down, within
// RangeMin and RangeMax; a script may take a step over through OnButtonClick. Enter pulls a typed
// number back into the range.
#pragma once

#include <string>

#include "StdCurEditCtrl.h"

class CStdSpinEditCtrl : public CStdCurEditCtrl {
 public:
  CStdSpinEditCtrl();
  ~CStdSpinEditCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getIncrease(std::u16string& out);
  virtual int setIncrease(const std::u16string& text);
  virtual int getRangeMax(std::u16string& out);
  virtual int setRangeMax(const std::u16string& text);
  virtual int getRangeMin(std::u16string& out);
  virtual int setRangeMin(const std::u16string& text);

  void VerticalAlign() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void InitTypeLibrary() override;

  // One step as a click on a button does (up non-zero: the up button).
  void StepValue(int up);
  const CRect& GetUpButton() const { return m_rcUp; }
  const CRect& GetDownButton() const { return m_rcDown; }

 protected:
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;

 private:
  // The number as the control shows it: Decimal digits behind the point.
  CString FormatValue(double value) const;
  void PressAt(CPoint pt);

  CPoint m_ptMouse{0, 0};
  CRect m_rcUp{0, 0, 0, 0};
  CRect m_rcDown{0, 0, 0, 0};
  int m_bUpPressed = 0;
  int m_bDownPressed = 0;
  double m_dIncrease = 1.0;
  double m_dRangeMax = 100.0;
  double m_dRangeMin = -100.0;
};
