// CXAxisScrollBar: a chart scroll bar bound to one X axis of its sheet (XAXISIDX); positions run
// from the oldest bar (0) to the newest, the axis's show window maps onto start..end.
#pragma once

#include "ShScrollBar.h"

class CSheet;
class CXAxis;

class CXAxisScrollBar : public CShScrollBar {
 public:
  CXAxisScrollBar();
  ~CXAxisScrollBar() override;

  void InitProperty() override;
  void UpdateAxis() override;
  int Update() override;
  void OnScroll(int start, int end) override;
  // Sets the rectangle, keeps it as RECT and lays the bar out.
  virtual void SetPropRectEx(const CRect& rect);

  // Sets the rectangle, keeps the sheet and starts with total 110, start 0, end 110.
  void Create(const CRect& rect, CSheet* sheet);
  CXAxis* GetXAxis() const { return m_pXAxis; }
  CSheet* GetSheet() const { return m_pSheet; }
  // Binds the sheet's X axis of that index; other indexes leave the binding.
  void SetPropXAxisIdx(const CString& text);

 protected:
  CXAxis* m_pXAxis = nullptr;
  CSheet* m_pSheet = nullptr;
};
