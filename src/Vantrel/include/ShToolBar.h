// CShToolBar (element TOOLBAR): the row of bitmap buttons at the lower right of the chart window
// with which the user picks the drawing tool, the line thickness and the colour. A button changes
// nothing itself: it sends one of the chart window's private messages (ChartMessages.h).
#pragma once

#include <memory>

#include "BitmapRes.h"
#include "ShObject.h"
#include "platform/array.h"

class CShChart;
class CShToolBar;

// One bitmap button of a toolbar.
class CShToolBtn {
 public:
  CShToolBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, UINT message, LPARAM param);
  virtual ~CShToolBtn();

  virtual void Recalc();
  virtual int HitTest(int x, int y);
  virtual void Draw(CDC* dc);

  CRect m_rcRect;
  CShToolBar* m_pOwner;
  CShChart* m_pChart;
  UINT m_nMessage;
  LPARAM m_nParam;
  CString m_strLabel;
  int m_bSelectable = 1;
  int m_bHover = 0;
  CBitmapRes m_Bitmap;
  int m_bLoaded = 0;
};

// The line-thickness button (a popup of six thicknesses; 2 points at start).
class CShThickBtn : public CShToolBtn {
 public:
  CShThickBtn(CShToolBar* owner, CShChart* chart);
};

// The colour button (a palette popup; red at start).
class CShColorBtn : public CShToolBtn {
 public:
  CShColorBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, const char* palette);
  COLORREF m_clrCurrent = RGB(255, 0, 0);
  CBitmapRes m_Palette;
};

class CShToolBar : public CShObject {
 public:
  explicit CShToolBar(int type = 800);
  ~CShToolBar() override;

  void CalcRect() override;
  void Draw(CDC* dc) override;

  void AddButton(CShToolBtn* button);
  int GetButtonCnt() const { return static_cast<int>(m_arrBtn.GetSize()); }
  CShToolBtn* GetButton(int i) const { return m_arrBtn[i]; }
  int GetSelected() const { return m_nSelected; }
  // Makes the button current and tells the chart window the tool changed.
  void Select(int index);

 private:
  CArray<CShToolBtn*, CShToolBtn*> m_arrBtn;
  int m_nBtnWidth = 19;
  int m_nBtnHeight = 19;
  int m_nSelected = -1;
  int m_bBorder = 1;
};
